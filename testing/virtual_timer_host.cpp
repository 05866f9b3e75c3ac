#include "virtual_timer_host.h"

#include <limits>

namespace zampo {

int VirtualTimerHost::add_timer(Tick tick) {
  timers_.push_back(Entry{std::move(tick)});
  return static_cast<int>(timers_.size()) - 1;
}

void VirtualTimerHost::arm(int id, unsigned interval_ms) {
  auto& t = timers_[id];
  t.armed = true;
  t.interval = interval_ms;
  t.due = now_ + interval_ms;
  t.left = interval_ms;
  t.seq = ++seq_;
}

void VirtualTimerHost::pause() {
  if (paused_) return;
  paused_ = true;
  for (auto& t : timers_) t.left = t.due - now_;
}

void VirtualTimerHost::resume() {
  if (!paused_) return;
  paused_ = false;
  for (auto& t : timers_) t.due = now_ + t.left;
}

void VirtualTimerHost::disarm(int id) { timers_[id].armed = false; }

int VirtualTimerHost::next_due(std::uint64_t limit) const {
  int best = -1;
  if (paused_) return best;
  for (int i = 0; i < static_cast<int>(timers_.size()); ++i) {
    const auto& t = timers_[i];
    if (!t.armed || t.due > limit) continue;
    if (best < 0 || t.due < timers_[best].due || (t.due == timers_[best].due && t.seq < timers_[best].seq)) best = i;
  }
  return best;
}

void VirtualTimerHost::fire(int id) {
  auto& t = timers_[id];
  now_ = t.due;
  t.due += t.interval;  // the handler may re-arm or disarm and so override this
  Tick tick = t.tick;   // keep the handler alive even if the table grows meanwhile
  tick();
}

void VirtualTimerHost::advance(std::uint64_t ms) {
  const std::uint64_t target = now_ + ms;
  for (int id; (id = next_due(target)) >= 0;) fire(id);
  now_ = target;
}

bool VirtualTimerHost::step() {
  const int id = next_due(std::numeric_limits<std::uint64_t>::max());
  if (id < 0) return false;
  fire(id);
  return true;
}

}  // namespace zampo
