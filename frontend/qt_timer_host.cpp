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

timespec from_ms(unsigned ms) { return {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L}; }

void set_period(int fd, unsigned interval_ms) {
  itimerspec period{};
  period.it_value = from_ms(interval_ms);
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
  Timer& t = timers_[id];
  if (paused_) {
    t.left = from_ms(interval_ms);
    t.interval_ms = interval_ms;
    return;
  }
  take_expirations(t.fd);
  set_period(t.fd, interval_ms);
}

void QtTimerHost::disarm(int id) {
  Timer& t = timers_[id];
  if (paused_) {
    t.interval_ms = 0;
    return;
  }
  set_period(t.fd, 0);
  take_expirations(t.fd);
}

void QtTimerHost::pause() {
  if (paused_) return;
  paused_ = true;
  for (Timer& t : timers_) {
    itimerspec now{};
    timerfd_gettime(t.fd, &now);
    const bool armed = now.it_interval.tv_sec != 0 || now.it_interval.tv_nsec != 0;
    // A tick due but not yet delivered comes first thing after the pause.
    const bool due = take_expirations(t.fd) != 0;
    t.interval_ms =
        armed ? static_cast<unsigned>(now.it_interval.tv_sec * 1000 + now.it_interval.tv_nsec / 1000000) : 0;
    t.left = due ? timespec{} : now.it_value;
    set_period(t.fd, 0);
  }
}

void QtTimerHost::resume() {
  if (!paused_) return;
  paused_ = false;
  for (Timer& t : timers_) {
    if (t.interval_ms == 0) continue;
    itimerspec period{};
    period.it_value = t.left;
    // A zero value would disarm: the smallest wait instead.
    if (period.it_value.tv_sec == 0 && period.it_value.tv_nsec == 0) period.it_value.tv_nsec = 1;
    period.it_interval = from_ms(t.interval_ms);
    timerfd_settime(t.fd, 0, &period, nullptr);
  }
}

}  // namespace zampo
