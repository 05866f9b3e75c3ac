// Misses: the fall off either end, a note waking a bird while the dog walks
// off, and the life lost.
#include <optional>

#include "device/device.h"

namespace zampo {

namespace {

enum class WalkOp { Nothing, HideUp, ShowUp, HideDown, ShowDown, Hide, Show, LieLeft, LieRight };

struct WalkAction {
  WalkOp op;
  int arg;  // platform, or element for Hide and Show
};

struct WalkStep {
  int state;
  int next;
  WalkAction first, second = {WalkOp::Nothing, 0};
};

using enum WalkOp;

// One picture per tick towards the ground, then a blink there that never ends
// by itself; states 8 and 18 record the side the dog lies on.
constexpr WalkStep kWalkOff[] = {
    {2, 3, {HideUp, 2}, {ShowDown, 2}},
    {3, 4, {HideDown, 2}, {ShowUp, 1}},
    {4, 5, {HideUp, 1}, {ShowDown, 1}},
    {5, 6, {HideDown, 1}, {Show, Im_Zampo0up}},
    {6, 7, {Hide, Im_Zampo0up}, {Show, Im_Zampo0down}},
    {7, 8, {Hide, Im_Zampo0down}},
    {8, 7, {LieLeft, 0}, {Show, Im_Zampo0down}},
    {12, 13, {HideUp, 2}, {ShowDown, 3}},
    {13, 14, {HideDown, 3}, {ShowUp, 3}},
    {14, 15, {HideUp, 3}, {ShowDown, 4}},
    {15, 16, {HideDown, 4}, {ShowUp, 4}},
    {16, 17, {HideUp, 4}, {Show, Im_Zampo5down}},
    {17, 18, {Hide, Im_Zampo5down}},
    {18, 17, {LieRight, 0}, {Show, Im_Zampo5down}},
};

std::optional<WalkStep> walk_step(int state) {
  for (const WalkStep& s : kWalkOff) {
    if (s.state == state) return s;
  }
  return std::nullopt;
}

void run(Device& d, WalkAction a) {
  switch (a.op) {
    case Nothing: break;
    case HideUp: d.NascondiZampoSu(a.arg); break;
    case ShowUp: d.MostraZampoSu(a.arg); break;
    case HideDown: d.NascondiZampoGiu(a.arg); break;
    case ShowDown: d.MostraZampoGiu(a.arg); break;
    case Hide: d.hide(static_cast<ElementId>(a.arg)); break;
    case Show: d.show(static_cast<ElementId>(a.arg)); break;
    case LieLeft: d.JumpLeft = true; break;
    case LieRight: d.JumpLeft = false; break;
  }
}

}  // namespace

void Device::TimerMissJumpTimer() {
  const ElementId air = JumpLeft ? Im_Zampo0up : Im_Zampo4up;
  const ElementId ground = JumpLeft ? Im_Zampo0down : Im_Zampo5down;
  switch (SceneStep) {
    case 1:
      svc_.sound.Suona(svc_.sound.SampleMiss2);
      TimerMissJump.set_interval(400);
      break;
    case 2:
      TimerMissJump.set_interval(600);
      hide(air);
      show(ground);
      break;
    case 3: hide(ground); break;
    case 4: show(ground); break;
    case 5: hide(ground); break;
    default: break;
  }
  ++SceneStep;
  if (SceneStep == 7) {
    TimerMissJump.set_enabled(false);
    TogliVita();
  }
}

// The bird of lane SceneStep wakes and flaps; the miss counts at the end.
void Device::TimerMissNoteCincioTimer() {
  // SceneStep names the bird; an out-of-range value leaves the birds alone.
  const int b = SceneStep;
  const bool bird = b >= 1 && b <= 4;
  const auto wake = [&] {
    if (!bird) return;
    hide(CincioBirds[b].Asleep);
    show(CincioBirds[b].Awake);
  };
  const auto doze = [&] {
    if (!bird) return;
    hide(CincioBirds[b].Awake);
    show(CincioBirds[b].Asleep);
  };
  switch (MissCincioStep) {
    case 1:
      svc_.sound.Suona(svc_.sound.SampleMiss1);
      TimerMissNoteCincio.set_interval(485);
      if (bird) {
        hide(CincioBirds[b].Z1);
        hide(CincioBirds[b].Z2);
        hide(CincioBirds[b].Z3);
      }
      wake();
      break;
    case 2:
    case 4:
    case 6: doze(); break;
    case 3:
    case 5: wake(); break;
    case 7:
      wake();
      TimerMissNoteCincio.set_interval(2100);
      break;
    case 8:
      TimerMissNoteZampo.set_enabled(false);
      TimerMissNoteCincio.set_interval(500);
      break;
    case 9:
      TogliVita();
      TimerMissNoteCincio.set_enabled(false);
      break;
    default: break;
  }
  ++MissCincioStep;
}

void Device::TimerMissNoteZampoTimer() {
  if (MissZampoState == 1) {
    // The route follows the picture on screen, not ZampoPos; a later visible
    // picture wins over an earlier one.
    if (visible(ZampoPoses[2].Up)) MissZampoState = JumpLeft ? 2 : 12;
    if (visible(ZampoPoses[2].Down)) MissZampoState = 3;
    if (visible(ZampoPoses[1].Up)) MissZampoState = 4;
    if (visible(ZampoPoses[1].Down)) MissZampoState = 5;
    if (visible(ZampoPoses[3].Down)) MissZampoState = 13;
    if (visible(ZampoPoses[3].Up)) MissZampoState = 14;
    if (visible(ZampoPoses[4].Down)) MissZampoState = 15;
  } else if (const auto step = walk_step(MissZampoState)) {
    run(*this, step->first);
    run(*this, step->second);
    MissZampoState = step->next;
  }
  TimerMissNoteZampo.set_interval(440);
}

void Device::TogliVita() {
  ++MissCount;
  MostraMiss();
  if (MissCount >= 3) {
    // The screen stays as the miss left it until the game is scored.
    svc_.sound.Suona(svc_.sound.SampleOver);
    TimerOver.set_enabled(true);
    return;
  }
  PointsPerNote = 1;
  ChanceActive = false;
  PreparaSchermoGioco();
  NascondiTuttoZampo();
  ZampoPos = 2;
  MostraZampoGiu(2);
}

}  // namespace zampo
