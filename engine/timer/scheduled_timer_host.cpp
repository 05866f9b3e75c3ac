#include "timer/scheduled_timer_host.h"

namespace zampo {

ScheduledTimerHost::ScheduledTimerHost(Platform& platform, Runner runner)
    : platform_(platform), runner_(std::move(runner)) {}

int ScheduledTimerHost::add_timer(Tick tick) {
  ticks_.push_back(std::move(tick));
  return schedule_.add();
}

void ScheduledTimerHost::arm(int id, unsigned interval_ms) {
  schedule_.arm(id, interval_ms, platform_.now());
  reschedule();
}

void ScheduledTimerHost::disarm(int id) {
  schedule_.disarm(id);
  reschedule();
}

void ScheduledTimerHost::pause() {
  schedule_.pause(platform_.now());
  reschedule();
}

void ScheduledTimerHost::resume() {
  schedule_.resume(platform_.now());
  reschedule();
}

void ScheduledTimerHost::deliver(const Delivery& delivery) {
  Tick tick = ticks_[static_cast<std::size_t>(delivery.id)];  // alive even if a handler adds timers
  if (runner_) {
    runner_(delivery, tick);
  } else {
    tick();
  }
}

// While ticks are delivered the host asks to be woken only once, after the last.
class ScheduledTimerHost::Delivering {
 public:
  explicit Delivering(ScheduledTimerHost& host) : host_(host) { host_.running_ = true; }
  ~Delivering() {
    host_.running_ = false;
    host_.reschedule();
  }
  Delivering(const Delivering&) = delete;
  Delivering& operator=(const Delivering&) = delete;

 private:
  ScheduledTimerHost& host_;
};

void ScheduledTimerHost::run() {
  // One reading of the clock: a tick a handler arms comes at a later wake-up.
  const Micros now = platform_.now();
  Delivering delivering(*this);
  Delivery d{0, 0, now};
  while ((d.id = schedule_.take_due(now, &d.due)) >= 0) deliver(d);
}

bool ScheduledTimerHost::run_one() {
  Delivering delivering(*this);
  Delivery d{0, 0, platform_.now()};
  d.id = schedule_.take_due(d.now, &d.due);
  if (d.id >= 0) deliver(d);
  return d.id >= 0;
}

void ScheduledTimerHost::reschedule() {
  if (!running_) platform_.wake_at(schedule_.next_due());
}

}  // namespace zampo
