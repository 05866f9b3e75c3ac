#include "qt_timer_host.h"

namespace zampo {

int QtTimerHost::add_timer(Tick tick) {
  auto timer = std::make_unique<QTimer>();
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer.get(), &QTimer::timeout, [this, tick = std::move(tick)] {
    if (guard_) {
      guard_(tick);
    } else {
      tick();
    }
  });
  timers_.push_back(std::move(timer));
  return static_cast<int>(timers_.size()) - 1;
}

void QtTimerHost::arm(int id, unsigned interval_ms) { timers_[id]->start(static_cast<int>(interval_ms)); }

void QtTimerHost::disarm(int id) { timers_[id]->stop(); }

}  // namespace zampo
