/*
 * Sets the device up and passes mouse events to the handlers of its buttons. The constructor ties
 * each timer to its routine, and FormCreate then fills the index tables, loads the high scores and
 * sets the starting flags, so it has to run before anything looks up a table. Mouse events are
 * routed by the group that element_info gives for the element hit, not by the element itself.
 */
#include "game/device.h"

namespace zampo {

namespace {

// Spawn thresholds of stages 1 to 10; stages 11 to 20 repeat stage 10.
constexpr int kSpawnOdds[10][7] = {
    {75, 70, 70, 65, 65, 60, 50}, {75, 70, 70, 65, 60, 55, 50}, {75, 70, 65, 60, 60, 55, 45},
    {70, 65, 65, 60, 55, 50, 45}, {70, 65, 60, 60, 55, 50, 40}, {70, 65, 60, 55, 50, 45, 40},
    {65, 60, 55, 55, 50, 45, 35}, {65, 60, 55, 50, 45, 40, 35}, {60, 55, 50, 50, 45, 40, 30},
    {60, 55, 50, 45, 40, 35, 30},
};

ElementId at(ElementId first, int offset) { return static_cast<ElementId>(first + offset); }

}  // namespace

// The timers take their host from the parameter s, because svc_ is declared after them and is not
// yet built when they are. Each callback holds this, so the device must stay at one address; its
// copying is deleted.
Device::Device(DeviceServices s)
    : TimerClock(s.timers, "TimerClock", 1, [this] { TimerClockTimer(); }),
      TimerMusicaAvvio(s.timers, "TimerMusicaAvvio", 1, [this] { TimerMusicaAvvioTimer(); }),
      TimerJump(s.timers, "TimerJump", 1, [this] { TimerJumpTimer(); }),
      TimerMissJump(s.timers, "TimerMissJump", 1, [this] { TimerMissJumpTimer(); }),
      TimerHammer(s.timers, "TimerHammer", 150, [this] { TimerHammerTimer(); }),
      TimerNoteOut(s.timers, "TimerNoteOut", 350, [this] { TimerNoteOutTimer(); }),
      TimerGioco(s.timers, "TimerGioco", 500, [this] { TimerGiocoTimer(); }),
      TimerCincio(s.timers, "TimerCincio", 300, [this] { TimerCincioTimer(); }),
      TimerMissNoteCincio(s.timers, "TimerMissNoteCincio", 1, [this] { TimerMissNoteCincioTimer(); }),
      TimerMissNoteZampo(s.timers, "TimerMissNoteZampo", 1, [this] { TimerMissNoteZampoTimer(); }),
      TimerBonus(s.timers, "TimerBonus", 1, [this] { TimerBonusTimer(); }),
      TimerBlink(s.timers, "TimerBlink", 1, [this] { TimerBlinkTimer(); }),
      TimerOver(s.timers, "TimerOver", 1700, [this] { TimerOverTimer(); }),
      TimerOver2(s.timers, "TimerOver2", 300000, [this] { TimerOver2Timer(); }),
      svc_(s) {}

std::array<GameTimer*, 14> Device::timers() {
  return {&TimerClock,  &TimerMusicaAvvio, &TimerJump,           &TimerMissJump,      &TimerHammer,
          &TimerNoteOut, &TimerGioco,      &TimerCincio,         &TimerMissNoteCincio, &TimerMissNoteZampo,
          &TimerBonus,  &TimerBlink,       &TimerOver,           &TimerOver2};
}

void Device::FormCreate() {
  for (const auto& [to, from] : kPictureCopies) display_.copy_picture(to, from);

  // Works only while the ten digit elements have consecutive ids starting at Im_Num0: digit 7 is
  // Im_Num0 + 7.
  for (int d = 0; d <= 9; ++d) DigitImages[d] = at(Im_Num0, d);
  // NoElement fills index 0 here and in the tables below that count from 1, so slot, row and lane
  // numbers index them directly.
  DigitSlots = {NoElement, Im_NumPos1, Im_NumPos2, Im_NumPos3, Im_NumPos4};
  PianoHands = {NoElement, Im_Tastino1hand1, Im_Tastino1hand2, Im_Tastino1hand3};
  NoteCells[1] = {NoElement, Im_Nota11, Im_Nota12, Im_Nota13, Im_Nota14, Im_Nota15};
  NoteCells[2] = {NoElement, Im_Nota21, Im_Nota22, Im_Nota23, Im_Nota24, Im_Nota25};
  NoteCells[3] = {NoElement, Im_Nota31, Im_Nota32, Im_Nota33, Im_Nota34, Im_Nota35};
  NoteCells[4] = {NoElement, Im_Nota41, Im_Nota42, Im_Nota43, Im_Nota44, Im_Nota45};
  ZampoPoses[1] = {Im_Zampo1down, Im_Zampo1up, Im_Zampo1Hup, Im_Zampo1Hdown};
  ZampoPoses[2] = {Im_Zampo2down, Im_Zampo2up, Im_Zampo2Hup, Im_Zampo2Hdown};
  ZampoPoses[3] = {Im_Zampo3down, Im_Zampo3up, Im_Zampo3Hup, Im_Zampo3Hdown};
  ZampoPoses[4] = {Im_Zampo4down, Im_Zampo4up, Im_Zampo4Hup, Im_Zampo4Hdown};
  KnockedNotes[1] = {Im_Nota14down1, Im_Nota14down2};
  KnockedNotes[2] = {Im_Nota24down1, Im_Nota24down2};
  KnockedNotes[3] = {Im_Nota34down1, Im_Nota34down2};
  KnockedNotes[4] = {Im_Nota44down1, Im_Nota44down2};
  CincioBirds[1] = {Im_Cincio1d, Im_Cincio1u, Im_Cincio1z1, Im_Cincio1z2, Im_Cincio1z3};
  CincioBirds[2] = {Im_Cincio2d, Im_Cincio2u, Im_Cincio2z1, Im_Cincio2z2, Im_Cincio2z3};
  CincioBirds[3] = {Im_Cincio3d, Im_Cincio3u, Im_Cincio3z1, Im_Cincio3z2, Im_Cincio3z3};
  CincioBirds[4] = {Im_Cincio4d, Im_Cincio4u, Im_Cincio4z1, Im_Cincio4z2, Im_Cincio4z3};

  for (int stage = 1; stage <= 20; ++stage) {
    // Stage 3 reads row 2, and stage 14 reads row 9, the same as stage 10. Entry 0 of
    // SpawnThresholds is not filled and keeps its zeros.
    const int row = stage <= 10 ? stage - 1 : 9;
    for (int c = 0; c <= 6; ++c) SpawnThresholds[stage][c] = kSpawnOdds[row][c];
  }

  svc_.settings.open_or_create_key();
  // The present value goes in as the default, which is 0 on a new device. A read that throws
  // leaves FormCreate here, with the tables filled but the flags below not set.
  HiscoreA = svc_.settings.ReadInteger("", "HiscoreA", HiscoreA);
  HiscoreB = svc_.settings.ReadInteger("", "HiscoreB", HiscoreB);

  LidOpen = false;
  GameRunning = false;
  ControlsEnabled = false;
  HitArmed = false;
  GameMode = ModeAllSegments;
}

// Stops thirteen of the fourteen timers. TimerClock is left out and keeps its state, so a caller
// that wants the clock stopped too must do that itself. A timer added to the device needs a place
// in this list as well as in timers().
void Device::BloccaTimers() {
  for (GameTimer* t : {&TimerMusicaAvvio, &TimerBonus, &TimerJump, &TimerHammer, &TimerNoteOut, &TimerGioco,
                       &TimerCincio, &TimerMissJump, &TimerMissNoteCincio, &TimerMissNoteZampo, &TimerBlink,
                       &TimerOver, &TimerOver2}) {
    t->set_enabled(false);
  }
}

void Device::mouse_down(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  switch (element_info(target).mouse) {
    case MouseGroup::Drag: Im_BaseMouseDown(button, shift, x, y); break;
    case MouseGroup::GameA: Puls_GameAMouseDown(button); break;
    case MouseGroup::GameB: Puls_GameBMouseDown(button); break;
    case MouseGroup::Time: Puls_TimeMouseDown(button); break;
    case MouseGroup::Acl: Sh_ACLMouseDown(button); break;
    // Nothing happens on the press: the lid answers to the release, in mouse_up.
    case MouseGroup::Open:
    case MouseGroup::None: break;
  }
}

void Device::mouse_up(ElementId target, MouseButton button, ShiftState, int, int) {
  switch (element_info(target).mouse) {
    case MouseGroup::GameA: Puls_GameAMouseUp(button); break;
    case MouseGroup::GameB: Puls_GameBMouseUp(button); break;
    case MouseGroup::Time: Puls_TimeMouseUp(button); break;
    case MouseGroup::Acl: Sh_ACLMouseUp(button); break;
    case MouseGroup::Open: Sh_OpenMouseUp(button); break;
    // A drag has no release handler, so letting go of the case calls nothing here.
    case MouseGroup::Drag:
    case MouseGroup::None: break;
  }
}

void Device::mouse_move(ElementId target, ShiftState shift, int x, int y) {
  if (element_info(target).mouse == MouseGroup::Drag) Im_BaseMouseMove(shift, x, y);
}

}  // namespace zampo
