/*
 * Builds the game timers, loads the high scores and hands mouse events to the routine for the
 * element's mouse group. The table in timers.inc is expanded for the members, the constructor,
 * timers() and kTimerRows alike, so one index means the same timer in each. From that table the
 * stopping order is worked out at compile time, and BloccaTimers follows it at run time.
 */
#include "device/device.h"

#include <algorithm>

namespace zampo {

namespace {

// How many timers BloccaTimers stops, and which, by their place in the table.
constexpr std::size_t kStoppedCount = static_cast<std::size_t>(
    std::count_if(std::begin(kTimerRows), std::end(kTimerRows), [](const TimerRow& r) { return r.stop_place != 0; }));

// Every stopped timer has a place of its own among 1..kStoppedCount.
constexpr bool stop_places_are_a_sequence() {
  std::array<int, kStoppedCount + 1> holders{};
  for (const TimerRow& r : kTimerRows) {
    if (r.stop_place < 0 || r.stop_place > static_cast<int>(kStoppedCount)) return false;
    // With n distinct places within 1..n, none can be missing: for three timers, 1, 3, 2 passes,
    // while 1, 1, 3 fails at the second 1.
    if (r.stop_place != 0 && holders[r.stop_place]++ != 0) return false;
  }
  return true;
}
static_assert(stop_places_are_a_sequence(), "each timer that BloccaTimers stops needs a place of its own");

// Table positions of the stopped timers, in stopping order.
constexpr std::array<std::size_t, kStoppedCount> kStopOrder = [] {
  std::array<std::size_t, kStoppedCount> order{};
  for (std::size_t i = 0; i < kTimerCount; ++i) {
    // Place 2 held by table row 5 gives order[1] = 5; a repeated place would overwrite one row and
    // leave another slot at row 0.
    if (kTimerRows[i].stop_place != 0) order[kTimerRows[i].stop_place - 1] = i;
  }
  return order;
}();

}  // namespace

// The timers are declared before svc_ and so built first, which is why they take their host from
// the parameter s.
Device::Device(DeviceServices s)
    :
#define TIMER(name, interval, handler, stop_place) name(s.timers, #name, interval, [this] { handler(); }),
#include "device/timers.inc"
#undef TIMER
      svc_(s) {
}

std::array<GameTimer*, kTimerCount> Device::timers() {
  return {
#define TIMER(name, interval, handler, stop_place) &name,
#include "device/timers.inc"
#undef TIMER
  };
}

void Device::FormCreate() {
  display_.copy_shared_pictures();

  svc_.settings.open_or_create_key();
  HiscoreA = read_setting(svc_.settings, setting::kHiScoreA);
  HiscoreB = read_setting(svc_.settings, setting::kHiScoreB);

  // A SettingsError from the reads above leaves before these flags are set.
  LidOpen = false;
  GameRunning = false;
  ControlsEnabled = false;
  HitArmed = false;
  GameMode = ModeAllSegments;
}

void Device::reset_hiscores() {
  // Memory is cleared first, so both scores read 0 here even when a write throws.
  HiscoreA = 0;
  HiscoreB = 0;
  write_setting(svc_.settings, setting::kHiScoreA, 0);
  write_setting(svc_.settings, setting::kHiScoreB, 0);
}

// Stops every game timer but the clock, in the table's stopping order.
void Device::BloccaTimers() {
  const auto all = timers();
  for (std::size_t i : kStopOrder) all[i]->set_enabled(false);
}

void Device::mouse_down(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  switch (element_info(target).mouse) {
    case MouseGroup::Drag: Im_BaseMouseDown(button, shift, x, y); break;
    case MouseGroup::GameA: Puls_GameAMouseDown(button); break;
    case MouseGroup::GameB: Puls_GameBMouseDown(button); break;
    case MouseGroup::Time: Puls_TimeMouseDown(button); break;
    case MouseGroup::Acl: Sh_ACLMouseDown(button); break;
    // The lid acts on release only.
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
