#pragma once
// TimerHost over precise Qt timers: one QTimer per GameTimer, delivering its
// ticks on the UI thread, never more than one pending tick each.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "timer/game_timer.h"

namespace zampo {

class QtTimerHost : public TimerHost {
 public:
  // Every tick runs through guard, which reports what a handler raises.
  using Guard = std::function<void(const std::function<void()>&)>;
  explicit QtTimerHost(Guard guard = {}) : guard_(std::move(guard)) {}
  int add_timer(Tick tick) override;
  void arm(int id, unsigned interval_ms) override;
  void disarm(int id) override;

 private:
  Guard guard_;
  std::vector<std::unique_ptr<QTimer>> timers_;
};

}  // namespace zampo
