#pragma once
// The program's TimerHost: the engine's timer schedule, woken by one system
// timer descriptor on the monotonic clock and watched by the Qt event loop,
// so every tick is delivered on the UI thread. Qt's own timers round every
// wait up to a whole millisecond; the descriptor wakes the loop to the
// microsecond.

#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "timer/scheduled_timer_host.h"

namespace zampo {

// The monotonic clock and the descriptor that wakes the host; a base of its
// own so that it exists before the host that uses it.
class DescriptorWaker : public ScheduledTimerHost::Platform {
 public:
  DescriptorWaker();
  ~DescriptorWaker() override;
  DescriptorWaker(const DescriptorWaker&) = delete;
  DescriptorWaker& operator=(const DescriptorWaker&) = delete;

  ScheduledTimerHost::Micros now() override;
  void wake_at(std::optional<ScheduledTimerHost::Micros> due) override;

 protected:
  // Runs fn when the descriptor fires.
  void on_wake(std::function<void()> fn);

 private:
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

class QtTimerHost : private DescriptorWaker, public ScheduledTimerHost {
 public:
  // Every tick runs through guard, which reports what a handler raises.
  using Guard = std::function<void(const std::function<void()>&)>;
  explicit QtTimerHost(Guard guard = {});
};

}  // namespace zampo
