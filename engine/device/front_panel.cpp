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
  d.stop_everything();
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
  if (!d.game_buttons_accepted()) return;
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

// Stops every sequence and the clock before a button changes the screen.
void Device::stop_everything() {
  BloccaTimers();
  TimerClock.set_enabled(false);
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
  stop_everything();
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
  if (!game_buttons_accepted()) return;
  hide(Im_Tobo1);
  GameMode = ModeClock;
  TimerClock.set_interval(1);
  TimerClock.set_enabled(true);
}

bool Device::reset_accepted() const { return LidOpen && GameMode != ModeAllSegments; }

void Device::Sh_ACLMouseDown(MouseButton button) {
  if (!is_left(button) || !reset_accepted()) return;
  stop_everything();
  svc_.sound.Silenzio();
  ControlsEnabled = false;
  GameRunning = false;
}

void Device::Sh_ACLMouseUp(MouseButton button) {
  if (!is_left(button) || !reset_accepted()) return;
  RiempiSchermo();
  GameMode = ModeAllSegments;
}

}  // namespace zampo
