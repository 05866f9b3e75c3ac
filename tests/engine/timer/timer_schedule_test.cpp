// The timer schedule's cases, on the schedule under a clock the test moves
// (late wherever a case's loop is busy) and on the virtual clock of the tests,
// which delivers every tick on time.
#include <gtest/gtest.h>

#include "timer_cases.h"
#include "virtual_timer_host.h"

using namespace zampo;

namespace {

std::string case_name(const testing::TestParamInfo<TimerCase>& info) {
  std::string name;
  for (const char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

std::vector<TimerCase::Tick> play_on_virtual_host(const TimerCase& c) {
  VirtualTimerHost host;
  std::vector<TimerCase::Tick> ticks;
  for (int id = 0; id < c.timers(); ++id) {
    host.add_timer([&, id] {
      ticks.push_back({id, host.now()});
      c.react(id, host);
    });
  }
  for (const TimerCase::Action& a : c.actions) {
    host.advance_before(a.at);
    apply(a, host);
  }
  host.advance(c.run - host.now());
  return ticks;
}

class ScheduleCases : public testing::TestWithParam<TimerCase> {};

TEST_P(ScheduleCases, OnAClockMovedFromWakeUpToWakeUp) {
  const TimerCase& c = GetParam();
  EXPECT_EQ(describe(play_on_manual_clock(c)), describe(c.expect));
}

INSTANTIATE_TEST_SUITE_P(TimerSchedule, ScheduleCases, testing::ValuesIn(timer_cases()), case_name);

// The virtual clock delivers every tick on time: the cases with a busy loop are not its own.
std::vector<TimerCase> on_time_cases() {
  std::vector<TimerCase> cases;
  for (const TimerCase& c : timer_cases())
    if (c.busy.empty()) cases.push_back(c);
  return cases;
}

class OnTimeCases : public testing::TestWithParam<TimerCase> {};

TEST_P(OnTimeCases, OnTheVirtualClock) {
  const TimerCase& c = GetParam();
  EXPECT_EQ(describe(play_on_virtual_host(c)), describe(c.expect));
}

INSTANTIATE_TEST_SUITE_P(VirtualTimerHost, OnTimeCases, testing::ValuesIn(on_time_cases()), case_name);

TEST(TimerSchedule, TheCaseTableIsRead) {
  // A table that reads as empty would pass every case above.
  ASSERT_FALSE(timer_cases().empty());
}

// Missed periods fold into one tick whatever the clock's size: the phase
// stays on whole intervals from the arming, microseconds and all.
TEST(TimerSchedule, AWakeUpHoursLateKeepsThePhaseToTheMicrosecond) {
  TimerSchedule s;
  const int id = s.add();
  const TimerSchedule::Micros armed = 1'234'567;
  s.arm(id, 7, armed);
  const TimerSchedule::Micros late = armed + 3'600'000'000ULL + 5;
  EXPECT_EQ(s.take_due(late), id);
  EXPECT_EQ(s.take_due(late), -1);
  const TimerSchedule::Micros next = *s.next_due();
  EXPECT_GT(next, late);
  EXPECT_LE(next - late, 7000u);
  EXPECT_EQ((next - armed) % 7000, 0u);
}

}  // namespace
