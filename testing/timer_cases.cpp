/*
 * Reads timer cases from a text table and plays them against a timer host on a clock that moves
 * only when told to. The reader adds each line to the latest case, so a "case" line has to come
 * first. The player alternates between delivering due wake-ups and applying the case's next
 * action, and the handlers record each tick before they react to it. The resulting list can be
 * compared with the case's expected ticks.
 */
#include "timer_cases.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zampo {

namespace {

TimerCase::Do parse_do(const std::string& word, int line) {
  if (word == "arm") return TimerCase::Do::Arm;
  if (word == "disarm") return TimerCase::Do::Disarm;
  if (word == "pause") return TimerCase::Do::Pause;
  if (word == "resume") return TimerCase::Do::Resume;
  throw std::runtime_error("timer cases, line " + std::to_string(line) + ": unknown action " + word);
}

void act(TimerCase::Do what, int id, unsigned ms, PausableTimerHost& host) {
  switch (what) {
    case TimerCase::Do::Arm: host.arm(id, ms); break;
    case TimerCase::Do::Disarm: host.disarm(id); break;
    case TimerCase::Do::Pause: host.pause(); break;
    case TimerCase::Do::Resume: host.resume(); break;
  }
}

// A clock moved by the player; it only notes where the host asks to be woken.
class ManualClock : public ScheduledTimerHost::Platform {
 public:
  // The table counts in milliseconds and the host in microseconds.
  ScheduledTimerHost::Micros now() override { return now_ms * 1000; }
  void wake_at(std::optional<ScheduledTimerHost::Micros> due) override { wake = due; }

  std::uint64_t now_ms = 0;
  std::optional<ScheduledTimerHost::Micros> wake;
};

}  // namespace

int TimerCase::timers() const {
  int n = 0;
  // Ids count from 0, so the highest id plus one is the number needed: ids 0 and 3 give 4 timers,
  // with 1 and 2 present but idle.
  for (const Action& a : actions) n = std::max(n, a.id + 1);
  for (const Reaction& r : reactions) n = std::max({n, r.on + 1, r.id + 1});
  return n;
}

void TimerCase::react(int id, TimerHost& host) const {
  for (const Reaction& r : reactions) {
    if (r.on != id) continue;
    if (r.what == Do::Arm) host.arm(r.id, r.ms);
    if (r.what == Do::Disarm) host.disarm(r.id);
  }
}

std::uint64_t TimerCase::when_free(std::uint64_t t) const {
  for (const Busy& b : busy)
    if (t > b.from && t < b.to) return b.to;
  return t;
}

std::vector<TimerCase> read_timer_cases(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<TimerCase> cases;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::istringstream words(text);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    const auto fail = [&] { throw std::runtime_error(path + ", line " + std::to_string(line) + ": " + text); };
    if (word == "case") {
      TimerCase c;
      // The name is the rest of the line, so it may contain spaces.
      std::getline(words >> std::ws, c.name);
      cases.push_back(c);
      continue;
    }
    if (cases.empty()) fail();
    TimerCase& c = cases.back();
    if (word == "at") {
      TimerCase::Action a;
      std::string what;
      if (!(words >> a.at >> what)) fail();
      a.what = parse_do(what, line);
      // The fields depend on the action: arm takes an id and a delay, disarm an id, and pause and
      // resume nothing more.
      if (a.what == TimerCase::Do::Arm && !(words >> a.id >> a.ms)) fail();
      if (a.what == TimerCase::Do::Disarm && !(words >> a.id)) fail();
      // The player moves its clock straight to each action's time, so an earlier one would turn
      // time back. Equal times are allowed and keep the table's order.
      if (!c.actions.empty() && a.at < c.actions.back().at) fail();
      c.actions.push_back(a);
    } else if (word == "on") {
      TimerCase::Reaction r;
      std::string what;
      if (!(words >> r.on >> what >> r.id)) fail();
      r.what = parse_do(what, line);
      if (r.what == TimerCase::Do::Arm && !(words >> r.ms)) fail();
      c.reactions.push_back(r);
    } else if (word == "busy") {
      TimerCase::Busy b;
      if (!(words >> b.from >> b.to) || b.to <= b.from) fail();
      c.busy.push_back(b);
    } else if (word == "run") {
      if (!(words >> c.run)) fail();
    } else if (word == "expect") {
      for (std::string tick; words >> tick;) {
        const auto at = tick.find('@');
        if (at == std::string::npos) fail();
        // "2@150" is a tick of timer 2 at 150 ms.
        c.expect.push_back({std::stoi(tick.substr(0, at)), std::stoull(tick.substr(at + 1))});
      }
    } else {
      fail();
    }
  }
  return cases;
}

const std::vector<TimerCase>& timer_cases() {
  static const std::vector<TimerCase> cases = read_timer_cases(ZAMPO_TIMER_CASES);
  return cases;
}

void apply(const TimerCase::Action& action, PausableTimerHost& host) { act(action.what, action.id, action.ms, host); }

std::string describe(const std::vector<TimerCase::Tick>& ticks) {
  std::string out;
  for (const TimerCase::Tick& t : ticks)
    out += (out.empty() ? "" : " ") + std::to_string(t.id) + "@" + std::to_string(t.at);
  return out.empty() ? "(no tick)" : out;
}

std::vector<TimerCase::Tick> play_on_manual_clock(const TimerCase& c) {
  ManualClock clock;
  ScheduledTimerHost host(clock);
  std::vector<TimerCase::Tick> ticks;
  for (int id = 0; id < c.timers(); ++id) {
    // id is captured by value because the loop variable is gone by the time the handler runs.
    host.add_timer([&, id] {
      ticks.push_back({id, clock.now_ms});
      c.react(id, host);
    });
  }
  // Delivers the wake-ups that come before `limit` (or at it, when inclusive).
  const auto run_until = [&](std::uint64_t limit, bool inclusive) {
    while (clock.wake) {
      // Rounds up to whole milliseconds so that the host is never run before its due time: 1500001
      // microseconds gives 1501, and 1500000 gives 1500.
      const std::uint64_t due_ms = (*clock.wake + 999) / 1000;
      // A due time already past is delivered now, since the clock must not go back.
      const std::uint64_t at = c.when_free(std::max(due_ms, clock.now_ms));
      if (at > limit || (at == limit && !inclusive)) return;
      clock.now_ms = at;
      host.run();
    }
  };
  for (const TimerCase::Action& a : c.actions) {
    // An action goes before a wake-up of the same millisecond. It also overtakes one held by a
    // busy stretch: with 100 to 250 busy, a wake-up due at 180 waits while an action at 200 is
    // applied.
    run_until(a.at, false);
    clock.now_ms = a.at;
    apply(a, host);
  }
  // Here the limit is inclusive, so a tick at exactly the run time still counts.
  run_until(c.run, true);
  return ticks;
}

}  // namespace zampo
