#include "device/device.h"

namespace zampo {

Device::Device(DeviceServices s)
    :
#define TIMER(name, interval, handler) name(s.timers, #name, interval, [this] { handler(); }),
#include "device/timers.inc"
#undef TIMER
      svc_(s) {
}

std::array<GameTimer*, 14> Device::timers() {
  return {
#define TIMER(name, interval, handler) &name,
#include "device/timers.inc"
#undef TIMER
  };
}

void Device::FormCreate() {
  display_.copy_shared_pictures();

  svc_.settings.open_or_create_key();
  HiscoreA = read_setting(svc_.settings, setting::kHiScoreA);
  HiscoreB = read_setting(svc_.settings, setting::kHiScoreB);

  LidOpen = false;
  GameRunning = false;
  ControlsEnabled = false;
  HitArmed = false;
  GameMode = ModeAllSegments;
}

void Device::reset_hiscores() {
  HiscoreA = 0;
  HiscoreB = 0;
  write_setting(svc_.settings, setting::kHiScoreA, 0);
  write_setting(svc_.settings, setting::kHiScoreB, 0);
}

// Stops every game timer but the clock, in this order.
void Device::BloccaTimers() {
  for (GameTimer* t :
       {&TimerMusicaAvvio, &TimerBonus, &TimerJump, &TimerHammer, &TimerNoteOut, &TimerGioco, &TimerCincio,
        &TimerMissJump, &TimerMissNoteCincio, &TimerMissNoteZampo, &TimerBlink, &TimerOver, &TimerOver2}) {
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
    case MouseGroup::Drag:
    case MouseGroup::None: break;
  }
}

void Device::mouse_move(ElementId target, ShiftState shift, int x, int y) {
  if (element_info(target).mouse == MouseGroup::Drag) Im_BaseMouseMove(shift, x, y);
}

}  // namespace zampo
