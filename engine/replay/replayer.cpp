/*
 * Checks a recorded game by running it again: step() takes the next handler from the record, sets
 * the virtual time and fires the timer or delivers the input, while the device calls back into the
 * random port. next_ is the shared cursor: step() moves it past the handler and the port moves it
 * past each matching reseed or draw, so both consume one list in order. The first disagreement is
 * kept and ends the replay. prepare() must come before the first step(), as it sets the device
 * that the handlers use.
 */
#include "replay/replayer.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "replay/delivery.h"
#include "sound/sound_service.h"

namespace zampo::replay {

int DrivenTimerHost::add_timer(Tick tick) {
  timers_.push_back(Timer{std::move(tick)});
  return static_cast<int>(timers_.size()) - 1;
}

void DrivenTimerHost::arm(int id, unsigned interval_ms) {
  Timer& t = timers_[id];
  t.armed = true;
  t.interval = interval_ms;
  // The schedule starts afresh from the running handler's time, so set_now() must be called before
  // the handler.
  t.armed_at = now_;
  t.ticks = 0;
}

void DrivenTimerHost::disarm(int id) { timers_[id].armed = false; }

bool DrivenTimerHost::armed(int id) const {
  return id >= 0 && id < static_cast<int>(timers_.size()) && timers_[id].armed;
}

std::uint64_t DrivenTimerHost::earliest(int id) const {
  const Timer& t = timers_[id];
  // Armed at 1000 with an interval of 150, a timer has its first tick due at 1150 and its second
  // at 1300, however late the first one came.
  return t.armed_at + (t.ticks + 1) * t.interval;
}

void DrivenTimerHost::fire(int id) {
  Timer& t = timers_[id];
  ++t.ticks;  // before the handler, which may arm the timer afresh
  // A copy, because a handler that adds a timer could move the vector's elements while its own
  // function runs.
  Tick tick = t.tick;
  tick();
}

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int MemoryStore::ReadInteger(const std::string&, const std::string& name, int def) {
  const auto it = values_.find(lower(name));
  return it == values_.end() ? def : it->second;
}

void MemoryStore::WriteInteger(const std::string&, const std::string& name, int value) {
  // One write uses up the failure, and it is raised before the value changes, so the old value
  // stays.
  if (std::exchange(fail_next_write, false)) throw SettingsError("Failed to set data for '" + name + "' (as recorded)");
  values_[lower(name)] = value;
}

void MemoryStore::UpdateInteger(const std::string& section, const std::string& name, const Update& update) {
  const auto it = values_.find(lower(name));
  // An update that returns nothing writes nothing and leaves a pending failure unused.
  if (const auto changed = update(it == values_.end() ? std::nullopt : std::optional<int>(it->second))) {
    WriteInteger(section, name, *changed);
  }
}

std::uint32_t seed_at(std::int64_t microsecond) {
  // The remainder of a negative number is negative in C++, hence the second step: -1000 becomes
  // 86,399,999,000, of which the cast below keeps the low 32 bits, 500,653,080.
  const std::int64_t of_day = (microsecond % kMicrosecondsPerDay + kMicrosecondsPerDay) % kMicrosecondsPerDay;
  return static_cast<std::uint32_t>(of_day);
}

std::int64_t seed_offset_us(std::uint32_t seed, std::int64_t expected) {
  // The microseconds of one day with this seed repeat every 2^32; of those, the
  // one nearest the expected time, in the day before it, its own or the next.
  std::int64_t best = 0;
  bool found = false;
  for (const std::int64_t day : {-kMicrosecondsPerDay, std::int64_t{0}, kMicrosecondsPerDay}) {
    const std::int64_t frame = expected - day;  // the expected time counted from that day's midnight
    // The signed 32-bit difference finds the nearest moment with this seed. For an expected 500
    // and the seed 500,653,080, the day before gives the frame 86,400,000,500 and the offset
    // -1500, the same day 500,652,580; the smaller distance wins.
    const std::int64_t at = frame + static_cast<std::int32_t>(seed - static_cast<std::uint32_t>(frame));
    if (at < 0 || at >= kMicrosecondsPerDay) continue;
    const std::int64_t offset = at - frame;
    if (!found || (offset < 0 ? -offset : offset) < (best < 0 ? -best : best)) best = offset;
    found = true;
  }
  // Far from any such time: further than any window.
  return found ? best : std::int64_t{1} << 40;
}

Replayer::Replayer(const Record& record)
    : record_(record), random_(*this), started_us_(start_microseconds_of_day(record.started)) {}

void Replayer::prepare(Device& d) {
  device_ = &d;
  const ElementId button = game_button(record_.variant);
  (record_.variant == 'B' ? d.HiscoreB : d.HiscoreA) = record_.hiscore;
  d.mouse_up(Sh_Open, MouseButton::Left, {}, 1, 1);
  d.mouse_down(button, MouseButton::Left, ShiftState{.left = true}, 1, 1);
  std::vector<bool> shown(ElementCount, false);
  for (ElementId e : record_.shown) shown[e] = true;
  // Done after the two mouse handlers, so that whatever they show or hide is replaced by the
  // recorded screen.
  for (int i = 0; i < ElementCount; ++i) d.display().set_visible(static_cast<ElementId>(i), shown[i]);
  d.JumpLeft = record_.jump_left;
}

std::uint64_t Replayer::next_ms() const {
  return next_ < record_.events.size() ? record_.events[next_].ms : record_.duration_ms;
}

void Replayer::stop(int line, std::string what) {
  // Later calls change nothing, so the first cause is the one reported even if the handler runs
  // on.
  if (!mismatch_) mismatch_ = Mismatch{line, std::move(what)};
}

const Event* Replayer::next_of_handler() {
  if (next_ >= record_.events.size()) return nullptr;
  const Event& e = record_.events[next_];
  return e.kind == EventKind::Seed || e.kind == EventKind::Draw ? &e : nullptr;
}

bool Replayer::raises() const {
  // The search starts after the handler itself, so next_ must still stand on it, and ends at the
  // following handler, whose raise is not this one's.
  for (std::size_t i = next_ + 1; i < record_.events.size(); ++i) {
    if (record_.events[i].kind == EventKind::Raised) return true;
    if (is_handler_run(record_.events[i].kind)) return false;
  }
  return false;
}

void Replayer::RandomPort::reseed() {
  if (r_.mismatch_) return;
  const Event* e = r_.next_of_handler();
  if (!e || e->kind != EventKind::Seed) {
    const int line = e                                     ? e->line
                     : r_.next_ < r_.record_.events.size() ? r_.record_.events[r_.next_].line
                                                           : r_.record_.end_line;
    return r_.stop(line, "the game reseeds its generator here, the record does not");
  }
  ++r_.next_;
  r_.check_seed(*e);
  draws_.seed(e->seed);
}

void Replayer::check_seed(const Event& e) {
  if (!started_us_) return stop(e.line, "the record's start time is not a time this program reads");
  // A start at 46,993,123,000, a handler at 2,500 ms and 1,000,000 of pauses give 46,996,623,000;
  // the remainder carries a game past midnight.
  const std::int64_t expected = static_cast<std::int64_t>((*started_us_ + handler_ms_ * 1000 + paused_us_) %
                                                          static_cast<std::uint64_t>(kMicrosecondsPerDay));
  const std::int64_t offset = seed_offset_us(e.seed, expected);
  if (offset < -kSeedEarlyUs || offset > kSeedLateUs) {
    return stop(e.line, "seed " + std::to_string(e.seed) + " is not the clock's at this time (expected within " +
                            std::to_string(seed_at(expected - kSeedEarlyUs)) + ".." +
                            std::to_string(seed_at(expected + kSeedLateUs)) + ")");
  }
  // The first seed sets both bounds, as their initial zeros are not measurements; hence seeds_ is
  // raised only afterwards.
  seed_offset_min_ = seeds_ == 0 ? offset : std::min(seed_offset_min_, offset);
  seed_offset_max_ = seeds_ == 0 ? offset : std::max(seed_offset_max_, offset);
  ++seeds_;
}

void Replayer::skip_pauses() {
  while (next_ < record_.events.size() && record_.events[next_].kind == EventKind::Paused) {
    paused_us_ += record_.events[next_++].paused_us;
  }
}

int Replayer::RandomPort::draw(int n) {
  // Counting up reaches each number below n in turn; the max avoids a remainder by zero.
  if (r_.mismatch_) return walk_++ % std::max(n, 1);
  const Event* e = r_.next_of_handler();
  if (!e || e->kind != EventKind::Draw || e->bound != n) {
    const int line = e                                     ? e->line
                     : r_.next_ < r_.record_.events.size() ? r_.record_.events[r_.next_].line
                                                           : r_.record_.end_line;
    r_.stop(line, "the game draws a number below " + std::to_string(n) + " here, the record does not");
    return walk_++ % std::max(n, 1);
  }
  ++r_.next_;
  const int value = draws_.draw(n);
  ++r_.draws_made_;
  if (value != e->result) {
    r_.stop(e->line, "a draw below " + std::to_string(n) + " gives " + std::to_string(value) +
                         " from its seed, the record says " + std::to_string(e->result));
  }
  return value;
}

bool Replayer::step() {
  if (finished()) return false;
  const Event& e = record_.events[next_];
  if (!is_handler_run(e.kind)) {
    stop(e.line, e.kind == EventKind::Seed   ? "a reseed the game does not make"
                 : e.kind == EventKind::Draw ? "a draw the game does not make"
                                             : "a handler that raised where none ran");
    return false;
  }
  if (e.kind == EventKind::Tick) {
    if (!timers_.armed(e.timer)) {
      stop(e.line, std::string(timer_name(e.timer)) + " ticks, but it is not running");
      return false;
    }
    // A tick due at 1150 passes at 1148 and fails at 1147. There is no upper bound, so a late tick
    // passes.
    if (e.ms + kTickSlackMs < timers_.earliest(e.timer)) {
      stop(e.line, std::string(timer_name(e.timer)) + " ticks at " + std::to_string(e.ms) + " ms, before its time (" +
                       std::to_string(timers_.earliest(e.timer)) + " ms)");
      return false;
    }
  }
  const bool recorded_raise = raises();
  settings_.fail_next_write = recorded_raise;
  bool raised = false;
  // The cursor moves on before the handler runs, so that its reseeds and draws find their own
  // events next.
  ++next_;
  timers_.set_now(e.ms);
  handler_ms_ = e.ms;
  try {
    if (e.kind == EventKind::Tick) {
      ++ticks_;
      timers_.fire(e.timer);
    } else {
      ++inputs_;
      deliver(*device_, e);
    }
  } catch (const SettingsError&) {
    // Only this error is compared with the recorded raise; another standard exception stops the
    // replay.
    raised = true;
  } catch (const std::exception& ex) {
    stop(e.line, std::string("the handler raised: ") + ex.what());
  }
  // A failure this handler did not use must not hit a later one.
  settings_.fail_next_write = false;
  if (const Event* left = next_of_handler()) {
    stop(left->line,
         left->kind == EventKind::Seed ? "a reseed the game does not make" : "a draw the game does not make");
  } else if (raised != recorded_raise) {
    stop(e.line, raised ? "the handler raises here, in the record it did not"
                        : "the record says the handler raised here, the game's wrote nothing");
  } else if (raised) {
    ++next_;  // past the line that says so
  }
  skip_pauses();
  // The last handler still returns true if it agreed; the call after it finds nothing left and
  // returns false.
  return !mismatch_;
}

void Replayer::run_to_end() {
  while (step()) {
  }
}

std::optional<Mismatch> Replayer::end_mismatch() const {
  if (mismatch_) return mismatch_;
  const bool running = device_->GameRunning;
  // Only a closed record may leave a game running. Game over and ACL both need it stopped, so this
  // check does not tell those two apart.
  if (running != (record_.ending == Ending::Closed)) {
    return Mismatch{record_.end_line, std::string("the record ends with ") + ending_name(record_.ending) + ", but " +
                                          (running ? "the game is still running" : "no game is running")};
  }
  return std::nullopt;
}

namespace {

// A fixed time of day keeps a replay from depending on when it is run.
class StillClock : public Clock {
 public:
  LocalTime now() override { return {12, 0}; }
};

// Sound stays off in a verification, so the service never calls its library.
class NoSound : public SoundLibrary {
 public:
  void SetOutput(int) override {}
  bool Init(int, int, unsigned) override { return false; }
  SampleHandle SampleLoad(int, const std::string&, unsigned, int, int) override { return 0; }
  int PlaySound(int, SampleHandle) override { return -1; }
  bool StopSound(int) override { return false; }
  void SampleFree(SampleHandle) override {}
  void Close() override {}
};

}  // namespace

Verdict verify(const Record& record) {
  Replayer replayer(record);
  StillClock clock;
  NoSound library;
  SoundService sound(library);
  StillWindow window;
  // Declared after the ports it is built on, so it is destroyed before them.
  Device device({replayer.timers(), clock, replayer.random(), sound, replayer.settings(), window});
  device.FormCreate();
  replayer.prepare(device);
  FigureWatch figures;
  while (!replayer.finished()) {
    // Fetched before step(), which moves position() on.
    const Event& handler = record.events[replayer.position()];
    if (!replayer.step()) break;
    // Reached only when the step agreed, so a mismatching handler adds nothing to the figures.
    figures.after(device, handler);
  }
  Verdict v;
  v.mismatch = replayer.end_mismatch();
  v.score = device.Score;
  v.ticks = replayer.ticks();
  v.inputs = replayer.inputs();
  v.draws = replayer.draws();
  v.seeds = replayer.seeds();
  v.seed_offset_min_us = replayer.seed_offset_min();
  v.seed_offset_max_us = replayer.seed_offset_max();
  v.figures = figures.result();
  return v;
}

}  // namespace zampo::replay
