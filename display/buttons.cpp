// The device window's drag areas, the lid and the working buttons.
#include "game/device.h"

namespace zampo {

namespace {

bool is_left(MouseButton b) { return b == MouseButton::Left; }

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

// Holding a game button shows that game's high score on an empty screen.
void Device::Puls_GameAMouseDown(MouseButton button) {
  if (!is_left(button)) return;
  hide(Puls_GameA);
  if (!game_buttons_accepted()) return;
  stop_everything();
  SvuotaSchermo();
  show(Im_GameA);
  hide(Im_GameB);
  TrasformaScore(HiscoreA);
  SilentLane = 2;
  LaneCursor = 3;
}

void Device::Puls_GameAMouseUp(MouseButton button) {
  if (!is_left(button)) return;
  show(Puls_GameA);
  if (!game_buttons_accepted()) return;
  GameMode = ModeGameA;
  AvviaGioco();
}

void Device::Puls_GameBMouseDown(MouseButton button) {
  if (!is_left(button)) return;
  hide(Puls_GameB);
  if (!game_buttons_accepted()) return;
  stop_everything();
  SvuotaSchermo();
  show(Im_GameB);
  hide(Im_GameA);
  TrasformaScore(HiscoreB);
  SilentLane = 0;
  LaneCursor = 2;
}

void Device::Puls_GameBMouseUp(MouseButton button) {
  if (!is_left(button)) return;
  show(Puls_GameB);
  if (!game_buttons_accepted()) return;
  GameMode = ModeGameB;
  AvviaGioco();
}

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
