/*
 * Wakes the timer schedule from Qt's event loop through one timerfd. wake_at arms the descriptor,
 * its expiry activates the notifier, and the function given to on_wake, here the host's run(),
 * delivers what is due. now() reads the same clock the descriptor counts on, so due times can be
 * armed as absolute ones.
 */
#include "qt_timer_host.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

namespace zampo {

namespace {

// Each read takes the expiry count and resets it; the next one fails, as the descriptor does not
// block, and ends the loop.
void drain(int fd) {
  std::uint64_t count = 0;
  while (read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
  }
}

}  // namespace

DescriptorWaker::DescriptorWaker() {
  fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error(std::string("timerfd_create: ") + std::strerror(errno));
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
}

// The notifier goes first, so that it does not watch a closed descriptor.
DescriptorWaker::~DescriptorWaker() {
  notifier_.reset();
  close(fd_);
}

ScheduledTimerHost::Micros DescriptorWaker::now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<ScheduledTimerHost::Micros>(t.tv_sec) * 1'000'000 +
         static_cast<ScheduledTimerHost::Micros>(t.tv_nsec) / 1000;
}

// A due time of 2'500'300 becomes 2 s and 500'300'000 ns. Without one the value stays zero, which
// disarms the descriptor.
void DescriptorWaker::wake_at(std::optional<ScheduledTimerHost::Micros> due) {
  itimerspec when{};
  if (due) {
    when.it_value.tv_sec = static_cast<time_t>(*due / 1'000'000);
    when.it_value.tv_nsec = static_cast<long>(*due % 1'000'000) * 1000;
    // A zero value would disarm the descriptor: the smallest time instead.
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
  }
  // What fired before counts no more; a time already past fires at once.
  drain(fd_);
  timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr);
}

void DescriptorWaker::on_wake(std::function<void()> fn) {
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, fn = std::move(fn)] {
    // Before fn: an unread descriptor stays readable and would activate the notifier again.
    drain(fd_);
    fn();
  });
}

QtTimerHost::QtTimerHost(Guard guard)
    : ScheduledTimerHost(
          static_cast<DescriptorWaker&>(*this),
          guard ? Runner([guard = std::move(guard)](const Delivery&, const Tick& tick) { guard(tick); }) : Runner()) {
  on_wake([this] { run(); });
}

}  // namespace zampo
