// Game start, the intro scene and the return to play.
#include <span>

#include "device/device.h"

namespace zampo {

namespace {

// What one intro step does, as data: the handler walks a step's actions in order.
enum class IntroOp {
  ShowAsleep,  // MostraTuttoCincioGiu
  HideAsleep,  // NascondiTuttoCincioGiu
  ShowAwake,   // MostraTuttoCincioSu
  HideAwake,   // NascondiTuttoCincioSu
  ShowZeta,    // MostraTuttoCincioZeta(arg)
  HideZeta,    // NascondiTuttoCincioZeta(arg)
  ShowRow,     // MostraTuttoNoteFila(arg)
  HideRow,     // NascondiTuttoNoteFila(arg)
  ShowHand,    // show PianoHands[arg]
  HideHand,    // hide PianoHands[arg]
  Show,        // show element arg
  Hide,        // hide element arg
  Scene,       // MostraScenetta(arg)
  BeginPlay,   // hands to play with the dog on platform 2
};

struct IntroAction {
  IntroOp op;
  int arg = 0;
};

struct IntroStep {
  std::span<const IntroAction> actions;
  unsigned interval;  // wait before the next step; 0 keeps the current one
};

using enum IntroOp;

constexpr IntroAction kStep0[] = {{ShowAsleep},        {Show, Im_Piano1}, {Show, Im_Pirra1},
                                  {Show, Im_Tastino1}, {ShowHand, 1},     {ShowHand, 2}};
constexpr IntroAction kStep1[] = {{ShowZeta, 1}, {Show, Im_Pirra1z1}, {HideHand, 2}, {ShowHand, 3}, {ShowRow, 1}};
constexpr IntroAction kStep2[] = {{ShowZeta, 2}, {Show, Im_Pirra1z2}, {HideHand, 1},
                                  {ShowHand, 2}, {HideRow, 1},        {ShowRow, 2}};
constexpr IntroAction kStep3[] = {{Hide, Im_Pirra1z1}, {Hide, Im_Pirra1z2}, {HideHand, 3}, {ShowHand, 1},
                                  {ShowRow, 1},        {HideRow, 2},        {ShowRow, 3}};
constexpr IntroAction kStep4[] = {{ShowZeta, 3}, {Show, Im_Pirra1z1}, {HideHand, 2}, {ShowHand, 3},
                                  {HideRow, 1},  {ShowRow, 2},        {HideRow, 3},  {ShowRow, 4}};
constexpr IntroAction kStep5[] = {{Scene, 1},    {HideHand, 1}, {ShowHand, 2}, {ShowRow, 1}, {HideRow, 2},
                                  {ShowRow, 3},  {HideRow, 4},  {ShowRow, 5},  {HideAsleep}, {HideZeta, 1},
                                  {HideZeta, 2}, {HideZeta, 3}, {ShowAwake}};
constexpr IntroAction kToAsleep[] = {{HideAwake}, {ShowAsleep}};
constexpr IntroAction kToAwake[] = {{HideAsleep}, {ShowAwake}};
constexpr IntroAction kStep9[] = {{HideAsleep}, {ShowAwake}, {Scene, 2}};
constexpr IntroAction kStep10[] = {{HideAwake}, {ShowAsleep}, {Scene, 3}};
constexpr IntroAction kStep11[] = {{Scene, 4}};
constexpr IntroAction kStep12[] = {{Scene, 5}};
constexpr IntroAction kStep13[] = {{Scene, 6}, {BeginPlay}};

constexpr IntroStep kIntroSteps[] = {
    {kStep0, 550}, {kStep1, 0},    {kStep2, 0},   {kStep3, 0},    {kStep4, 0},  {kStep5, 1000},  {kToAsleep, 360},
    {kToAwake, 0}, {kToAsleep, 0}, {kStep9, 140}, {kStep10, 100}, {kStep11, 0}, {kStep12, 1500}, {kStep13, 0},
};
static_assert(std::size(kIntroSteps) == 14);

}  // namespace

// Resets the game state and starts the intro at once; play begins at its last step.
void Device::AvviaGioco() {
  PreparaSchermo();
  Score = 0;
  TrasformaScore(Score);
  MissCount = 0;
  GameRunning = true;
  PointsPerNote = 1;
  Stage = 1;
  ChanceActive = false;
  NoteBank = 0;
  TimerGioco.set_interval(GameMode == ModeGameA ? 495 : 475);
  TimerJump.set_interval(600);
  SpawnThreshold = 80;
  svc_.sound.Suona(svc_.sound.SampleStart);
  SceneStep = 0;
  TimerMusicaAvvio.set_interval(1);
  TimerMusicaAvvio.set_enabled(true);
}

void Device::TimerMusicaAvvioTimer() {
  if (SceneStep >= 0 && SceneStep < static_cast<int>(std::size(kIntroSteps))) {
    const IntroStep& step = kIntroSteps[SceneStep];
    for (const IntroAction& a : step.actions) {
      switch (a.op) {
        case ShowAsleep: MostraTuttoCincioGiu(); break;
        case HideAsleep: NascondiTuttoCincioGiu(); break;
        case ShowAwake: MostraTuttoCincioSu(); break;
        case HideAwake: NascondiTuttoCincioSu(); break;
        case ShowZeta: MostraTuttoCincioZeta(a.arg); break;
        case HideZeta: NascondiTuttoCincioZeta(a.arg); break;
        case ShowRow: MostraTuttoNoteFila(a.arg); break;
        case HideRow: NascondiTuttoNoteFila(a.arg); break;
        case ShowHand: show(PianoHands[a.arg]); break;
        case HideHand: hide(PianoHands[a.arg]); break;
        case Show: show(static_cast<ElementId>(a.arg)); break;
        case Hide: hide(static_cast<ElementId>(a.arg)); break;
        case Scene: MostraScenetta(a.arg); break;
        case BeginPlay:
          HandsStep = 1;
          PreparaSchermoGioco();
          NascondiTuttoZampo();
          ZampoPos = 2;
          MostraZampoGiu(2);
          break;
      }
    }
    if (step.interval != 0) TimerMusicaAvvio.set_interval(step.interval);
  }
  ++SceneStep;
}

// One step of the piano scene: the girl wakes, lunges, the piano flies, the pianist falls.
void Device::MostraScenetta(int step) {
  switch (step) {
    case 1:
      hide(Im_Pirra1);
      hide(Im_Pirra1z1);
      hide(Im_Pirra1z2);
      show(Im_Pirra2);
      break;
    case 2:
      hide(Im_Pirra2);
      show(Im_Pirra3);
      break;
    case 3: show(Im_Crash); break;
    case 4:
      hide(Im_Piano1);
      show(Im_Piano2);
      break;
    case 5:
      hide(Im_Crash);
      for (int k = 1; k <= 3; ++k) hide(PianoHands[k]);
      hide(Im_Tastino1);
      show(Im_Tastino2);
      break;
    case 6:
      hide(Im_Piano2);
      hide(Im_Tastino2);
      hide(Im_Pirra3);
      show(PianoHands[1]);
      show(PianoHands[2]);
      hide(PianoHands[3]);
      TimerMusicaAvvio.set_enabled(false);
      break;
    default: break;
  }
}

// Empties the field, puts the birds to sleep and starts the note field.
void Device::PreparaSchermoGioco() {
  NascondiTuttoNote();
  NascondiTuttoCincioSu();
  for (int k = 1; k <= 3; ++k) NascondiTuttoCincioZeta(k);
  MostraTuttoCincioGiu();
  show(Im_Pirra1);
  show(Im_Piano1);
  show(Im_Tastino1);
  ControlsEnabled = true;
  HitArmed = true;
  ZzzStep = 1;
  TimerCincio.set_enabled(true);
  if (GameMode == ModeGameA && Score > 0) {
    // The generator is reseeded from the clock before every draw, so equal
    // draws repeat until the clock moves on.
    int lane = 0;
    do {
      svc_.random.reseed();
      lane = svc_.random.draw(3) + 1;
    } while (lane == SilentLane);
    SilentLane = lane;
  }
  if (!ChanceActive) {
    TimerBlink.set_enabled(false);
    for (int slot = 2; slot <= 4; ++slot) show(DigitSlots[slot]);
  }
  TimerGioco.set_enabled(true);
}

// The sleep marks build up Z1, Z1+Z2, Z1+Z2+Z3 and then vanish, every 300 ms.
void Device::TimerCincioTimer() {
  if (ZzzStep < 4) {
    MostraTuttoCincioZeta(ZzzStep);
  } else {
    for (int k = 1; k <= 3; ++k) NascondiTuttoCincioZeta(k);
  }
  ++ZzzStep;
  if (ZzzStep == 5) ZzzStep = 1;
}

}  // namespace zampo
