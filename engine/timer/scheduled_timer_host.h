#pragma once
// A TimerHost over the one TimerSchedule. The platform under it only tells
// the time and wakes the host when asked: the Qt program over a timer
// descriptor, the page over the browser's timeouts, the tests over a clock
// of their own. Every rule of when a tick comes is the schedule's.

#include <functional>
#include <optional>
#include <vector>

#include "ports.h"
#include "timer/timer_schedule.h"

namespace zampo {

class ScheduledTimerHost : public PausableTimerHost {
 public:
  using Micros = TimerSchedule::Micros;

  // What the host needs of its platform.
  class Platform {
   public:
    virtual ~Platform() = default;
    // The platform's monotonic clock.
    virtual Micros now() = 0;
    // Call run() at about `due`; a later call replaces it, none cancels it.
    virtual void wake_at(std::optional<Micros> due) = 0;
  };
  // A tick on its way: which timer, when it fell due, and when it came.
  struct Delivery {
    int id = 0;
    Micros due = 0;
    Micros now = 0;
  };
  // Runs one tick; the program's guard reports what a handler raises, and a
  // bench may look at how late the tick came.
  using Runner = std::function<void(const Delivery&, const Tick&)>;

  explicit ScheduledTimerHost(Platform& platform, Runner runner = {});

  int add_timer(Tick tick) override;
  void arm(int id, unsigned interval_ms) override;
  void disarm(int id) override;
  void pause() override;
  void resume() override;
  bool paused() const override { return schedule_.paused(); }

  bool armed(int id) const { return schedule_.armed(id); }
  const TimerSchedule& schedule() const { return schedule_; }
  std::optional<Micros> next_due() const { return schedule_.next_due(); }
  // The platform's wake-up: delivers every tick due by now, one per timer,
  // earliest first, then asks to be woken for the next one.
  void run();
  // Delivers the first tick due by now alone; false when none is.
  bool run_one();

 private:
  class Delivering;
  void deliver(const Delivery& delivery);
  void reschedule();

  Platform& platform_;
  Runner runner_;
  TimerSchedule schedule_;
  std::vector<Tick> ticks_;
  bool running_ = false;
};

}  // namespace zampo
