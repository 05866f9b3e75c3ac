#pragma once
// TimerHost over the system's timer descriptors, watched by the Qt event
// loop: one descriptor per GameTimer, delivering its ticks on the UI thread,
// never more than one pending tick each. Qt's own timers round every wait up
// to a whole millisecond, which a timer re-armed from its own tick carries
// into every interval; a descriptor wakes the loop to the microsecond.

#include <QSocketNotifier>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "timer/game_timer.h"

namespace zampo {

class QtTimerHost : public PausableTimerHost {
 public:
  // Every tick runs through guard, which reports what a handler raises.
  using Guard = std::function<void(const std::function<void()>&)>;
  explicit QtTimerHost(Guard guard = {}) : guard_(std::move(guard)) {}
  ~QtTimerHost() override;
  QtTimerHost(const QtTimerHost&) = delete;
  QtTimerHost& operator=(const QtTimerHost&) = delete;

  int add_timer(Tick tick) override;
  void arm(int id, unsigned interval_ms) override;
  void disarm(int id) override;

  // Holds every timer: each armed one keeps the time left to its next tick (a
  // tick already due but not yet delivered keeps none) and delivers nothing
  // until resume(), which counts that time from then. Timers armed or disarmed
  // meanwhile take effect at resume().
  void pause() override;
  void resume() override;
  bool paused() const override { return paused_; }

 private:
  struct Timer {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    // While paused: the time to the next tick and the period (zero: disarmed).
    timespec left{};
    unsigned interval_ms = 0;
  };
  void deliver(int id, const Tick& tick);

  Guard guard_;
  std::vector<Timer> timers_;
  bool paused_ = false;
};

}  // namespace zampo
