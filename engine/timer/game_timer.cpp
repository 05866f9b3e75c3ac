/*
 * Keeps a timer's interval and enabled state and mirrors changes to the host; nothing is armed at
 * construction, as a timer starts disabled.
 */
#include "timer/game_timer.h"

namespace zampo {

GameTimer::GameTimer(TimerHost& host, const char* name, unsigned design_interval, TimerHost::Tick handler)
    : host_(host), name_(name), id_(host.add_timer(std::move(handler))), interval_(design_interval) {}

void GameTimer::set_interval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  rearm();
}

void GameTimer::set_enabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  rearm();
}

void GameTimer::rearm() {
  // Disarming comes first in every case, so a disabled timer or an interval of 0 stays off.
  host_.disarm(id_);
  if (armed()) host_.arm(id_, interval_);
}

}  // namespace zampo
