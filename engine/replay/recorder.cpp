/*
 * Notes a game's inputs, ticks, reseeds, draws, pauses and raised errors in the order they happen,
 * while passing the calls through to the device or the real ports. A handler's event is noted
 * before the handler runs, so its draws follow it in the list. Whether the game still runs is
 * checked once the handler has ended, and the record is then handed on or dropped. watch() must
 * come before deliver(), which otherwise does nothing.
 */
#include "replay/recorder.h"

#include "replay/delivery.h"

namespace zampo::replay {

namespace {

// Runs its action when the scope ends, also when a handler raises.
template <class F>
class AtExit {
 public:
  // The action must not throw: it runs in a destructor, which is noexcept by default, so an
  // escaping exception would end the program.
  explicit AtExit(F f) : f_(std::move(f)) {}
  ~AtExit() { f_(); }
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;

 private:
  F f_;
};

// The variant a release of this element starts, or 0.
char variant_of(ElementId target) {
  switch (element_info(target).mouse) {
    case MouseGroup::GameA: return 'A';
    case MouseGroup::GameB: return 'B';
    default: return 0;
  }
}

}  // namespace

Record begin_record(const Device& d, char variant) {
  Record r;
  r.variant = variant;
  r.hiscore = variant == 'B' ? d.HiscoreB : d.HiscoreA;
  r.jump_left = d.JumpLeft;
  for (int i = 0; i < ElementCount; ++i) {
    if (d.visible(static_cast<ElementId>(i))) r.shown.push_back(static_cast<ElementId>(i));
  }
  return r;
}

Recorder::Recorder(PausableTimerHost& timers, TimeSeededRandom& random, RecorderHooks hooks)
    : timer_port_(*this, timers), random_port_(*this, random), hooks_(std::move(hooks)) {}

int Recorder::TimerPort::add_timer(Tick tick) {
  // The device adds its timers in table order, so the n-th is the table's n-th.
  const int timer = added_++;
  return inner_.add_timer([this, timer, tick = std::move(tick)] {
    if (!r_.record_) return tick();
    Event e;
    e.kind = EventKind::Tick;
    e.timer = timer;
    r_.note(e);
    // Set up outside run_noted(), so that a raise is already in the record when the end check
    // hands it on.
    AtExit after([this, timer] {
      // Only the scoring of the game over and ACL end a game.
      static const int scoring = timer_index("TimerOver");
      r_.check_end(timer == scoring ? Ending::GameOver : Ending::Acl);
    });
    r_.run_noted(tick);
  });
}

void Recorder::TimerPort::pause() {
  // A second pause() before the resume keeps the first start, so the whole stretch is counted
  // once.
  if (!inner_.paused() && !r_.paused_since_) r_.paused_since_ = r_.hooks_.now_us();
  inner_.pause();
}

void Recorder::TimerPort::resume() {
  if (r_.paused_since_) {
    const std::uint64_t length = r_.hooks_.now_us() - *r_.paused_since_;
    r_.paused_total_ += length;
    r_.paused_since_.reset();
    // The times leave the pause out; the clock that reseeds does not.
    if (r_.record_) {
      Event e;
      e.kind = EventKind::Paused;
      e.paused_us = length;
      r_.note(e);
    }
  }
  inner_.resume();
}

void Recorder::RandomPort::reseed() {
  inner_.reseed();
  if (!r_.record_) return;
  Event e;
  e.kind = EventKind::Seed;
  e.seed = inner_.last_seed();
  r_.note(e);
}

int Recorder::RandomPort::draw(int n) {
  const int result = inner_.draw(n);
  if (r_.record_) {
    Event e;
    e.kind = EventKind::Draw;
    e.bound = n;
    e.result = result;
    r_.note(e);
  }
  return result;
}

std::uint64_t Recorder::elapsed() const {
  // Time stands still during a pause. With a start at 1,000,000, a pause at 3,000,000 and a resume
  // at 5,000,000, a clock at 6,000,000 gives 3,000,000.
  const std::uint64_t now = paused_since_ ? *paused_since_ : hooks_.now_us();
  return now - start_ - paused_total_;
}

void Recorder::note(const Event& e) {
  if (too_long_) return;
  // A full record stops growing but stays in place until the game ends, when finish() drops it;
  // without the flag a cut record would pass for a whole one.
  if (record_->events.size() >= kMaxEvents) {
    too_long_ = true;
    return;
  }
  record_->events.push_back(e);
  if (is_handler_run(e.kind)) record_->events.back().ms = elapsed() / 1000;
}

void Recorder::begin(const Event& release) {
  record_ = begin_record(*device_, variant_of(release.target));
  record_->program = hooks_.program;
  record_->started = hooks_.started_at ? hooks_.started_at() : std::string("-");
  too_long_ = false;
  start_ = hooks_.now_us();
  paused_total_ = 0;
  // A pause begun before the game counts only from the start; an earlier time would make the
  // unsigned subtraction in elapsed() wrap.
  if (paused_since_) paused_since_ = start_;
  note(release);
}

void Recorder::deliver(const Event& input) {
  if (!device_) return;
  const bool starts = !record_ && input.kind == EventKind::MouseUp && input.button == MouseButton::Left &&
                      variant_of(input.target) != 0 && device_->game_buttons_accepted();
  if (starts) {
    begin(input);
  } else if (record_) {
    note(input);
  }
  AtExit after([this, starts] {
    // A release that did not start a game leaves nothing to record.
    if (starts && record_ && !device_->GameRunning) return record_.reset();
    check_end(Ending::Acl);
  });
  run_noted([&] { replay::deliver(*device_, input); });
}

void Recorder::run_noted(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    if (record_) {
      Event e;
      e.kind = EventKind::Raised;
      note(e);
    }
    throw;
  }
}

void Recorder::check_end(Ending how) {
  if (record_ && !device_->GameRunning) finish(how);
}

void Recorder::close() {
  if (record_) finish(Ending::Closed);
}

void Recorder::finish(Ending how) {
  Record r = std::move(*record_);
  // Emptied before the sink runs, so recording() is already false there. The start and pause times
  // are kept apart from the record, so elapsed() still works below.
  record_.reset();
  if (too_long_) {
    if (hooks_.dropped) hooks_.dropped("the game was too long to record");
    return;
  }
  r.ending = how;
  r.duration_ms = elapsed() / 1000;
  r.score = device_->Score;
  if (hooks_.finished) hooks_.finished(std::move(r));
}

}  // namespace zampo::replay
