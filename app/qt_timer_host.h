#pragma once
// TimerHost over precise Qt timers: one QTimer per GameTimer, delivering its
// ticks on the UI thread, never more than one pending tick each.

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

#include "game/game_timer.h"

namespace zampo {

class QtTimerHost : public TimerHost {
 public:
  QtTimerHost() = default;
  int add_timer(Tick tick) override;
  void arm(int id, unsigned interval_ms) override;
  void disarm(int id) override;

 private:
  std::vector<std::unique_ptr<QTimer>> timers_;
};

}  // namespace zampo
