// Pausing the virtual clock's timers: each keeps the time left to its next
// tick and runs on with it after the resume.
#include "virtual_timer_host.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "timer/game_timer.h"

namespace zampo {
namespace {

struct PauseCase {
  const char* name;
  unsigned interval;
  unsigned before_pause;  // time from arming to the pause
  unsigned paused_for;
  std::vector<unsigned> ticks;  // times of the ticks up to 1000 ms
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PausedTimers : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PausedTimers, KeepTheirRemainingTime) {
  const PauseCase& c = GetParam();
  VirtualTimerHost host;
  std::vector<unsigned> ticks;
  GameTimer t(host, "T", c.interval, [&] { ticks.push_back(static_cast<unsigned>(host.now())); });
  t.set_enabled(true);
  host.advance(c.before_pause);
  host.pause();
  host.advance(c.paused_for);
  host.resume();
  host.advance(1000 - c.before_pause - c.paused_for);
  EXPECT_EQ(ticks, c.ticks);
}

INSTANTIATE_TEST_SUITE_P(VirtualTimerHost, PausedTimers,
                         ::testing::Values(
                             // The tick due 120 ms after the pause comes 120 ms after the resume.
                             PauseCase{"a_tick_due_after_the_pause", 200, 80, 500, {700, 900}},
                             PauseCase{"after_ticks_before_the_pause", 300, 700, 100, {300, 600, 1000}},
                             PauseCase{"paused_on_the_due_time", 250, 250, 300, {250, 800}},
                             PauseCase{"a_short_pause", 100, 150, 5, {100, 205, 305, 405, 505, 605, 705, 805, 905}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualTimerHost, TimersArmedOrStoppedWhilePausedActFromTheResume) {
  VirtualTimerHost host;
  std::vector<std::string> log;
  GameTimer a(host, "A", 100, [&] { log.push_back("A@" + std::to_string(host.now())); });
  GameTimer b(host, "B", 100, [&] { log.push_back("B@" + std::to_string(host.now())); });
  b.set_enabled(true);
  host.advance(50);
  host.pause();
  a.set_enabled(true);
  b.set_enabled(false);
  host.advance(1000);
  EXPECT_TRUE(log.empty());
  host.resume();
  host.advance(250);
  EXPECT_EQ(log, (std::vector<std::string>{"A@1150", "A@1250"}));
}

TEST(VirtualTimerHost, PausingOrResumingTwiceChangesNothing) {
  VirtualTimerHost host;
  std::vector<unsigned> ticks;
  GameTimer t(host, "T", 100, [&] { ticks.push_back(static_cast<unsigned>(host.now())); });
  t.set_enabled(true);
  host.advance(40);
  host.pause();
  host.advance(10);
  host.pause();
  host.advance(10);
  host.resume();
  host.resume();
  host.advance(100);
  EXPECT_EQ(ticks, (std::vector<unsigned>{120}));
}

}  // namespace
}  // namespace zampo
