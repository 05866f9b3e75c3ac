#include "qt_timer_host.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zampo {

namespace {

// Reads the descriptor's count of expirations; 0 when none is pending.
std::uint64_t take_expirations(int fd) {
  std::uint64_t count = 0;
  if (read(fd, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return 0;
  return count;
}

void set_period(int fd, unsigned interval_ms) {
  itimerspec period{};
  period.it_value.tv_sec = interval_ms / 1000;
  period.it_value.tv_nsec = static_cast<long>(interval_ms % 1000) * 1000000L;
  period.it_interval = period.it_value;
  timerfd_settime(fd, 0, &period, nullptr);
}

}  // namespace

QtTimerHost::~QtTimerHost() {
  for (Timer& t : timers_) {
    t.notifier.reset();
    close(t.fd);
  }
}

int QtTimerHost::add_timer(Tick tick) {
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::string("timerfd_create: ") + std::strerror(errno));
  const int id = static_cast<int>(timers_.size());
  Timer timer{fd, std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read)};
  QObject::connect(timer.notifier.get(), &QSocketNotifier::activated,
                   [this, id, tick = std::move(tick)] { deliver(id, tick); });
  timers_.push_back(std::move(timer));
  return id;
}

void QtTimerHost::deliver(int id, const Tick& tick) {
  // Expirations missed while the loop was busy make one tick, as with a Qt
  // timer; none at all when the timer was stopped or re-armed meanwhile.
  if (take_expirations(timers_[id].fd) == 0) return;
  if (guard_) {
    guard_(tick);
  } else {
    tick();
  }
}

// The new interval counts from this call, whatever was pending before.
void QtTimerHost::arm(int id, unsigned interval_ms) {
  take_expirations(timers_[id].fd);
  set_period(timers_[id].fd, interval_ms);
}

void QtTimerHost::disarm(int id) {
  set_period(timers_[id].fd, 0);
  take_expirations(timers_[id].fd);
}

}  // namespace zampo
