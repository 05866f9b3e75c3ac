// Controller events become the keyboard's key events, with a held key's
// repeat, and Start / Back / Guide become the Game A and Game B buttons.
#include "pad_mapper.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "virtual_timer_host.h"

namespace zampo {
namespace {

// A source that hands out scripted events once their time has come.
class ScriptedPadSource : public PadEventSource {
 public:
  // The time is in virtual milliseconds, on the same scale as the loop counter in run().
  struct Timed {
    std::uint64_t at;
    PadEvent event;
  };
  explicit ScriptedPadSource(std::deque<Timed> script) : script_(std::move(script)) {}
  // Set by run() before each poll, so that the script and the timers keep the same time.
  std::uint64_t now = 0;
  std::vector<PadEvent> poll() override {
    std::vector<PadEvent> due;
    // Only the front is looked at, so a script must be in time order: an early event behind a
    // later one would wait for it. Events with equal times come out of one poll in script order.
    while (!script_.empty() && script_.front().at <= now) {
      due.push_back(script_.front().event);
      script_.pop_front();
    }
    return due;
  }
  // Fixed, even for the script with two pads; run() never asks for it.
  int attached() const override { return 1; }
  bool done() const { return script_.empty(); }

 private:
  std::deque<Timed> script_;
};

PadEvent press(PadControl c, int pad = 1) { return {PadEvent::Kind::Control, pad, c, 1}; }
PadEvent release(PadControl c, int pad = 1) { return {PadEvent::Kind::Control, pad, c, 0}; }
PadEvent stick(int x, int pad = 1) { return {PadEvent::Kind::Control, pad, PadControl::StickX, x}; }
// The control and value only fill the struct. What is let go is whatever the pad held, as the
// pulled-out case shows with the d-pad and Start.
PadEvent removed(int pad = 1) { return {PadEvent::Kind::Removed, pad, PadControl::South, 0}; }

// Runs the script, polling every millisecond of virtual time as the program's
// poll timer would, and returns what reached the sink, one "time what" per line.
std::string run(std::deque<ScriptedPadSource::Timed> script, std::uint64_t until, RepeatTiming timing = {}) {
  VirtualTimerHost timers;
  std::string log;
  // Stamps each line with the timer host's clock, so a repeat fired inside advance() shows when it
  // came due.
  auto note = [&](const std::string& what) { log += std::to_string(timers.now()) + " " + what + "\n"; };
  PadSink sink{
      [&](int vk, bool repeat) { note((repeat ? "repeat " : "down ") + std::to_string(vk)); },
      [&](int vk) { note("up " + std::to_string(vk)); },
      [&](GameButton b, bool pressed) {
        note(std::string(b == GameButton::A ? "GameA " : "GameB ") + (pressed ? "press" : "release"));
      },
  };
  PadMapper mapper(timers, sink, timing);
  ScriptedPadSource source(std::move(script));
  // Events of millisecond t are handled before the clock leaves t. The last round does not
  // advance, so the clock ends at until.
  for (std::uint64_t t = 0; t <= until; ++t) {
    source.now = t;
    for (const auto& e : source.poll()) mapper.handle(e);
    if (t < until) timers.advance(1);
  }
  // Fails if a script has an event later than until, which would otherwise go unplayed unnoticed.
  EXPECT_TRUE(source.done());
  return log;
}

struct Case {
  const char* name;
  std::deque<ScriptedPadSource::Timed> script;
  std::uint64_t until;
  const char* expected;
};

TEST(PadMapper, MappingAndRepeat) {
  using C = PadControl;
  // Keys are logged as virtual key codes: 37 left, 39 right, 17 CTRL. With the default timing a
  // key pressed at 0 repeats at 500, then every 33 ms: 533, 566, 599; a release at 600 comes
  // before the next at 632. Several cases run on well past the last release, so that a repeat left
  // running would show in the log. In the case of the key pressed last, the d-pad arrow stays held
  // until 1000 but does not take up repeating again when CTRL goes up at 700.
  const Case cases[] = {
      {"d-pad left tapped", {{0, press(C::DpadLeft)}, {100, release(C::DpadLeft)}}, 200, "0 down 37\n100 up 37\n"},
      {"d-pad right held repeats after 500 ms at 30 per second",
       {{0, press(C::DpadRight)}, {600, release(C::DpadRight)}},
       700,
       "0 down 39\n500 repeat 39\n533 repeat 39\n566 repeat 39\n599 repeat 39\n600 up 39\n"},
      {"south is CTRL and repeats",
       {{0, press(C::South)}, {520, release(C::South)}},
       600,
       "0 down 17\n500 repeat 17\n520 up 17\n"},
      {"east is CTRL", {{0, press(C::East)}, {10, release(C::East)}}, 600, "0 down 17\n10 up 17\n"},
      {"south and east share one CTRL: up with the last",
       {{0, press(C::South)}, {10, press(C::East)}, {20, release(C::South)}, {30, release(C::East)}},
       600,
       "0 down 17\n30 up 17\n"},
      {"stick left, with a release point nearer the centre",
       {{0, stick(-kStickPress)}, {50, stick(-kStickRelease - 1)}, {60, stick(-kStickRelease)}},
       100,
       "0 down 37\n60 up 37\n"},
      {"stick short of the press point does nothing", {{0, stick(kStickPress - 1)}, {50, stick(0)}}, 100, ""},
      {"stick flung across: one key up, the other down",
       {{0, stick(-30000)}, {10, stick(30000)}, {20, stick(0)}},
       100,
       "0 down 37\n10 up 37\n10 down 39\n20 up 39\n"},
      {"stick and d-pad hold the same arrow",
       {{0, press(C::DpadLeft)}, {10, stick(-30000)}, {20, release(C::DpadLeft)}, {30, stick(0)}},
       100,
       "0 down 37\n30 up 37\n"},
      {"the key pressed last repeats, as on a keyboard",
       {{0, press(C::DpadRight)}, {100, press(C::South)}, {700, release(C::South)}, {1000, release(C::DpadRight)}},
       1100,
       "0 down 39\n100 down 17\n600 repeat 17\n633 repeat 17\n666 repeat 17\n699 repeat 17\n700 up 17\n1000 up 39\n"},
      {"Start is Game A and never repeats",
       {{0, press(C::Start)}, {2000, release(C::Start)}},
       2100,
       "0 GameA press\n2000 GameA release\n"},
      {"Back and Guide are Game B",
       {{0, press(C::Back)}, {10, release(C::Back)}, {20, press(C::Guide)}, {30, release(C::Guide)}},
       100,
       "0 GameB press\n10 GameB release\n20 GameB press\n30 GameB release\n"},
      {"a pad pulled out lets go of what it held",
       {{0, press(C::DpadLeft)}, {0, press(C::Start)}, {100, removed()}, {200, release(C::DpadLeft)}},
       700,
       "0 down 37\n0 GameA press\n100 GameA release\n100 up 37\n"},
      {"two pads hold one key until both let go",
       {{0, press(C::DpadLeft, 1)}, {10, press(C::DpadLeft, 2)}, {20, removed(1)}, {40, release(C::DpadLeft, 2)}},
       100,
       "0 down 37\n40 up 37\n"},
  };
  for (const auto& c : cases) {
    // Puts the case's name into a failure message, as all cases share the one EXPECT_EQ below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.script, c.until), c.expected);
  }
}

TEST(PadMapper, DesktopRepeatTiming) {
  // A delay of 250 and an interval of 50 give repeats at 250, 300, 350 and 400; the release at 410
  // forestalls the one at 450.
  const std::string log = run({{0, press(PadControl::South)}, {410, release(PadControl::South)}}, 500, {250, 50});
  EXPECT_EQ(log, "0 down 17\n250 repeat 17\n300 repeat 17\n350 repeat 17\n400 repeat 17\n410 up 17\n");
}

TEST(PadMapper, RepeatIntervalFromRate) {
  const struct {
    int per_second;
    // Whole milliseconds, rounded down: 1000 / 30 gives 33. Rates of zero or below get the same 33
    // instead of a division by zero or a negative interval.
    unsigned interval;
  } cases[] = {{30, 33}, {25, 40}, {50, 20}, {0, 33}, {-5, 33}, {1000, 1}};
  for (const auto& c : cases) EXPECT_EQ(repeat_interval_ms(c.per_second), c.interval) << c.per_second;
}

}  // namespace
}  // namespace zampo
