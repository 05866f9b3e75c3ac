#pragma once
// When each of the game's timers ticks next: one rule for every host, the
// program's, the browser's and the virtual clock of the tests. A timer is
// periodic from the moment it is armed, its ticks falling at arm time plus
// whole intervals. At most one tick per timer is ever pending: a host woken
// late by several periods delivers one tick and the timer keeps its phase.
// Ticks due together come in the order they fell due, and among those due at
// the same moment, the timer armed first comes first. Pausing keeps each
// timer's time left to its next tick (none for a tick already due) and counts
// it again from the resume; arming and disarming meanwhile act from the resume.
//
// Times are microseconds on the host's own monotonic clock.

#include <cstdint>
#include <optional>
#include <vector>

namespace zampo {

class TimerSchedule {
 public:
  using Micros = std::uint64_t;

  // Adds a disarmed timer; returns its id, counted from 0.
  int add();
  // The next tick comes one full interval from now, whatever was pending. A
  // zero interval counts as the shortest, one millisecond.
  void arm(int id, unsigned interval_ms, Micros now);
  void disarm(int id);
  bool armed(int id) const { return timers_.at(static_cast<std::size_t>(id)).armed; }

  void pause(Micros now);
  void resume(Micros now);
  bool paused() const { return paused_; }

  // The earliest time a tick falls due; none while paused or with no timer armed.
  std::optional<Micros> next_due() const;
  // The timer whose tick is the first due by now, its next tick moved past
  // now with the periods it missed folded in; -1 when none is due. fell_due,
  // when given, receives the time the tick taken fell due.
  int take_due(Micros now, Micros* fell_due = nullptr);

  // A timer as it stands, for a page or a test to look at.
  struct Timer {
    bool armed = false;
    Micros interval = 0;
    Micros due = 0;           // while running
    Micros left = 0;          // while paused
    std::uint64_t order = 0;  // when it was last armed, for ties
  };
  const Timer& timer(int id) const { return timers_.at(static_cast<std::size_t>(id)); }
  int size() const { return static_cast<int>(timers_.size()); }

 private:
  int first_due(Micros limit) const;

  std::vector<Timer> timers_;
  std::uint64_t arms_ = 0;
  bool paused_ = false;
};

}  // namespace zampo
