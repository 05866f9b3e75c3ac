// Game start, the intro scene and the return to play.
#include "device/device.h"
#include "device/intro_steps.h"

namespace zampo {

using namespace intro;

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
  TimerGioco.set_interval(variant_speeds().start_beat);
  TimerJump.set_interval(speeds::kStartJump);
  SpawnThreshold = speeds::kStartSpawnThreshold;
  svc_.sound.Suona(svc_.sound.SampleStart);
  SceneStep = 0;
  TimerMusicaAvvio.set_interval(kFirstStepWait);
  TimerMusicaAvvio.set_enabled(true);
}

void Device::TimerMusicaAvvioTimer() {
  if (SceneStep >= 0 && SceneStep < static_cast<int>(kStepCount)) {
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
