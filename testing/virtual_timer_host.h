#pragma once
// A TimerHost on a virtual clock: time moves only when advance() is called,
// and due ticks fire in schedule order, at most one pending tick per timer.
// Lets tests and tools run whole games in virtual time.

#include <cstdint>
#include <vector>

#include "timer/game_timer.h"

namespace zampo {

class VirtualTimerHost : public PausableTimerHost {
 public:
  int add_timer(Tick tick) override;
  void arm(int id, unsigned interval_ms) override;
  void disarm(int id) override;

  std::uint64_t now() const { return now_; }
  // Fires every tick due up to now + ms, in order of due time (ties: earlier armed first).
  void advance(std::uint64_t ms);
  // Advances to the next due tick and fires it; returns false when no timer is armed.
  bool step();
  bool armed(int id) const { return timers_[id].armed; }

  // Holds every timer: each armed one keeps the time left to its next tick and
  // delivers nothing until resume(), which counts that time from then.
  void pause() override;
  void resume() override;
  bool paused() const override { return paused_; }

 private:
  struct Entry {
    Tick tick;
    bool armed = false;
    unsigned interval = 0;
    std::uint64_t due = 0;
    std::uint64_t seq = 0;
    std::uint64_t left = 0;  // while paused: the time to the next tick
  };
  int next_due(std::uint64_t limit) const;
  void fire(int id);

  std::vector<Entry> timers_;
  std::uint64_t now_ = 0;
  std::uint64_t seq_ = 0;
  bool paused_ = false;
};

}  // namespace zampo
