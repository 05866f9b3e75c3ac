/*
 * Keeps a due time for each timer and finds the next tick by a linear scan in first_due, which
 * both next_due and take_due go through. While paused, that scan finds nothing, and each timer's
 * remaining time waits in left until resume turns it back into a due time.
 */
#include "timer/timer_schedule.h"

#include <algorithm>
#include <limits>

namespace zampo {

int TimerSchedule::add() {
  timers_.emplace_back();
  return static_cast<int>(timers_.size()) - 1;
}

void TimerSchedule::arm(int id, unsigned interval_ms, Micros now) {
  Timer& t = timers_.at(static_cast<std::size_t>(id));
  t.armed = true;
  t.interval = Micros{std::max(1u, interval_ms)} * 1000;
  t.due = now + t.interval;
  t.left = t.interval;
  t.order = ++arms_;
}

void TimerSchedule::disarm(int id) { timers_.at(static_cast<std::size_t>(id)).armed = false; }

void TimerSchedule::pause(Micros now) {
  if (paused_) return;
  paused_ = true;
  // Times are unsigned, so an overdue timer is set to 0 rather than wrapping to a huge wait.
  for (Timer& t : timers_) t.left = t.due > now ? t.due - now : 0;
}

void TimerSchedule::resume(Micros now) {
  if (!paused_) return;
  paused_ = false;
  for (Timer& t : timers_) t.due = now + t.left;
}

int TimerSchedule::first_due(Micros limit) const {
  int best = -1;
  if (paused_) return best;
  for (int i = 0; i < static_cast<int>(timers_.size()); ++i) {
    const Timer& t = timers_[static_cast<std::size_t>(i)];
    if (!t.armed || t.due > limit) continue;
    const Timer* b = best < 0 ? nullptr : &timers_[static_cast<std::size_t>(best)];
    if (!b || t.due < b->due || (t.due == b->due && t.order < b->order)) best = i;
  }
  return best;
}

std::optional<TimerSchedule::Micros> TimerSchedule::next_due() const {
  const int id = first_due(std::numeric_limits<Micros>::max());
  if (id < 0) return std::nullopt;
  return timers_[static_cast<std::size_t>(id)].due;
}

int TimerSchedule::take_due(Micros now, Micros* fell_due) {
  const int id = first_due(now);
  if (id < 0) return id;
  Timer& t = timers_[static_cast<std::size_t>(id)];
  if (fell_due) *fell_due = t.due;
  // Whole intervals keep the phase: due 1000, interval 1000 and now 3500 add 3 intervals, giving
  // 4000. A tick taken exactly on time still moves one interval on.
  t.due += t.interval * ((now - t.due) / t.interval + 1);
  return id;
}

}  // namespace zampo
