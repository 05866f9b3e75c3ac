// The device window's drag areas, the lid and the working buttons.
#include "device/device.h"

namespace zampo {

namespace {

bool is_left(MouseButton b) { return b == MouseButton::Left; }

// What tells the Game A and Game B buttons apart.
struct GameButton {
  ElementId face, marker, other_marker;
  int Device::*hiscore;
  int silent_lane, lane_cursor, mode;
};
constexpr GameButton kGameA{Puls_GameA, Im_GameA, Im_GameB, &Device::HiscoreA, 2, 3, ModeGameA};
constexpr GameButton kGameB{Puls_GameB, Im_GameB, Im_GameA, &Device::HiscoreB, 0, 2, ModeGameB};

// Holding a game button shows that game's high score on an empty screen.
void press_game_button(Device& d, const GameButton& b, MouseButton button) {
  if (!is_left(button)) return;
  d.hide(b.face);
  if (!d.game_buttons_accepted()) return;
  d.accept_press(b.face);
  d.SvuotaSchermo();
  d.show(b.marker);
  d.hide(b.other_marker);
  d.TrasformaScore(d.*b.hiscore);
  d.SilentLane = b.silent_lane;
  d.LaneCursor = b.lane_cursor;
}

// Releasing it starts that game.
void release_game_button(Device& d, const GameButton& b, MouseButton button) {
  if (!is_left(button)) return;
  d.show(b.face);
  if (!d.completes_press(b.face) || !d.game_buttons_accepted()) return;
  d.GameMode = b.mode;
  d.AvviaGioco();
}

}  // namespace

// Any button records the origin; only a move with the left button held drags.
void Device::Im_BaseMouseDown(MouseButton, ShiftState, int x, int y) {
  DragOriginX = x;
  DragOriginY = y;
}

void Device::Im_BaseMouseMove(ShiftState shift, int x, int y) {
  if (!shift.left) return;
  svc_.window.set_top(svc_.window.top() + y - DragOriginY);
  svc_.window.set_left(svc_.window.left() + x - DragOriginX);
}

void Device::Sh_OpenMouseUp(MouseButton button) {
  if (!is_left(button)) return;
  hide(Im_BaseTop);
  hide(Sh_Open);
  LidOpen = true;
  RiempiSchermo();
}

bool Device::game_buttons_accepted() const { return LidOpen && !GameRunning; }

// Stops every sequence and the clock before a button changes the screen. A
// press and its release are one action: a release acts only after an accepted
// press of its own button. A press accepted later takes the place of one still
// held: its release may start a game or the clock, and the held button's
// release must not start a game on top of them.
void Device::accept_press(ElementId button) {
  BloccaTimers();
  TimerClock.set_enabled(false);
  accepted_press_ = button;
}

bool Device::completes_press(ElementId button) {
  if (accepted_press_ != button) return false;
  accepted_press_ = NoElement;
  return true;
}

void Device::Puls_GameAMouseDown(MouseButton button) { press_game_button(*this, kGameA, button); }
void Device::Puls_GameAMouseUp(MouseButton button) { release_game_button(*this, kGameA, button); }
void Device::Puls_GameBMouseDown(MouseButton button) { press_game_button(*this, kGameB, button); }
void Device::Puls_GameBMouseUp(MouseButton button) { release_game_button(*this, kGameB, button); }

// Holding Time shows the fixed alarm time, 12:00 PM, with the alarm boy.
void Device::Puls_TimeMouseDown(MouseButton button) {
  if (!is_left(button)) return;
  hide(Puls_Time);
  if (!game_buttons_accepted()) return;
  accept_press(Puls_Time);
  if (GameMode != ModeClock) {
    PreparaSchermo();
    hide(Im_GameA);
    hide(Im_GameB);
  }
  show(Im_TimePP);
  show(Im_TimePM);
  hide(Im_TimeAM);
  show(Im_Tobo1);
  draw_twelve_o_clock();
}

// Releasing Time starts the clock at once, then once a second.
void Device::Puls_TimeMouseUp(MouseButton button) {
  if (!is_left(button)) return;
  show(Puls_Time);
  if (!completes_press(Puls_Time) || !game_buttons_accepted()) return;
  hide(Im_Tobo1);
  GameMode = ModeClock;
  TimerClock.set_interval(1);
  TimerClock.set_enabled(true);
}

bool Device::reset_accepted() const { return LidOpen && GameMode != ModeAllSegments; }

void Device::Sh_ACLMouseDown(MouseButton button) {
  if (!is_left(button) || !reset_accepted()) return;
  accept_press(Sh_ACL);
  svc_.sound.Silenzio();
  ControlsEnabled = false;
  GameRunning = false;
}

void Device::Sh_ACLMouseUp(MouseButton button) {
  if (!is_left(button) || !completes_press(Sh_ACL) || !reset_accepted()) return;
  RiempiSchermo();
  GameMode = ModeAllSegments;
}

}  // namespace zampo
