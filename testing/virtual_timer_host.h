#pragma once
// A TimerHost on a virtual clock: time moves only when advance() is called,
// and due ticks fire in schedule order, at most one pending tick per timer.
// Lets tests and tools run whole games in virtual time.

#include <cstdint>

#include "timer/scheduled_timer_host.h"

namespace zampo {

// The clock the host below runs on; a base of its own so that it exists
// before the host that reads it.
class VirtualClock : public ScheduledTimerHost::Platform {
 public:
  ScheduledTimerHost::Micros now() override { return now_ms * 1000; }
  void wake_at(std::optional<ScheduledTimerHost::Micros>) override {}

  std::uint64_t now_ms = 0;
};

class VirtualTimerHost : private VirtualClock, public ScheduledTimerHost {
 public:
  VirtualTimerHost() : ScheduledTimerHost(static_cast<VirtualClock&>(*this)) {}

  std::uint64_t now() const { return now_ms; }
  // Fires every tick due up to now + ms, each at its own time, in schedule order.
  void advance(std::uint64_t ms);
  // Fires every tick due before time t and moves the clock to t, so that what
  // the caller does next comes before the ticks due at t.
  void advance_before(std::uint64_t t);
  // Advances to the next due tick and fires it; returns false when no timer is armed.
  bool step();
};

}  // namespace zampo
