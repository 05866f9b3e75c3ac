// GameTimer's rules on the virtual clock, and BloccaTimers.
#include "timer/game_timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fakes.h"
#include "virtual_timer_host.h"

namespace zampo {
namespace {

// Timers run on a virtual host whose time moves only when a test advances it, so every tick time
// is exact. Handlers append name@time to the log, and one comparison then checks the order, the
// times and the absence of extra ticks. Handlers hold the Recorder by reference, so it is declared
// before the timers and outlives them. The later tests put a whole Device on such a host and check
// how it stops its timers, their starting intervals and what FormCreate reads and sets.
struct Recorder {
  VirtualTimerHost host;
  std::vector<std::string> log;
  std::string at(const char* name) const { return std::string(name) + "@" + std::to_string(host.now()); }
};

TEST(GameTimer, NothingTicksUntilEnabledAndTicksEveryIntervalFromArming) {
  Recorder r;
  GameTimer t(r.host, "T", 100, [&] { r.log.push_back(r.at("T")); });
  r.host.advance(500);
  EXPECT_TRUE(r.log.empty());
  t.set_enabled(true);
  r.host.advance(350);
  // Enabled at 500, the first tick is due at 500 + 100; the advance ends at 850, before a fourth.
  EXPECT_EQ(r.log, (std::vector<std::string>{"T@600", "T@700", "T@800"}));
}

TEST(GameTimer, WritingTheSameValueKeepsTheSchedule) {
  Recorder r;
  GameTimer t(r.host, "T", 100, [&] { r.log.push_back(r.at("T")); });
  t.set_enabled(true);
  r.host.advance(50);
  t.set_interval(100);
  t.set_enabled(true);  // enabling twice does not restart
  r.host.advance(60);
  // The tick armed at 0 stays due at 100. A restart at 50 would move it to 150, past the end at
  // 110, and leave the log empty.
  EXPECT_EQ(r.log, (std::vector<std::string>{"T@100"}));
}

TEST(GameTimer, ANewIntervalReArmsOneFullIntervalAfterTheWrite) {
  Recorder r;
  GameTimer t(r.host, "T", 100, [&] { r.log.push_back(r.at("T")); });
  t.set_enabled(true);
  r.host.advance(50);
  // The tick due at 100 is dropped and the next falls at 50 + 200 = 250.
  t.set_interval(200);
  r.host.advance(450);
  EXPECT_EQ(r.log, (std::vector<std::string>{"T@250", "T@450"}));
}

TEST(GameTimer, DisableThenEnableRestartsThePeriod) {
  Recorder r;
  GameTimer t(r.host, "NoteOut", 350, [&] { r.log.push_back(r.at("NoteOut")); });
  t.set_enabled(true);
  r.host.advance(300);
  t.set_enabled(false);
  t.set_enabled(true);
  r.host.advance(400);
  // Re-enabled at 300, the timer waits its full 350 again; had the first period survived, a tick
  // would show at 350.
  EXPECT_EQ(r.log, (std::vector<std::string>{"NoteOut@650"}));
}

TEST(GameTimer, IntervalOneTicksAtOnceAndTheHandlerSetsTheRealPeriod) {
  Recorder r;
  // The handler needs the timer it is passed to, so it goes through a pointer that is set after
  // construction and before enabling, ahead of the first tick.
  GameTimer* self = nullptr;
  GameTimer t(r.host, "Clock", 1, [&] {
    self->set_interval(1000);  // written again on every tick: the schedule holds
    r.log.push_back(r.at("Clock"));
  });
  self = &t;
  t.set_enabled(true);
  r.host.advance(3005);
  EXPECT_EQ(r.log, (std::vector<std::string>{"Clock@1", "Clock@1001", "Clock@2001", "Clock@3001"}));
}

TEST(GameTimer, AHandlerThatDisablesItsTimerRunsToItsEndAndNeverTicksAgain) {
  Recorder r;
  GameTimer* self = nullptr;
  GameTimer t(r.host, "Once", 1, [&] {
    self->set_enabled(false);
    r.log.push_back(r.at("after-disable"));
  });
  self = &t;
  t.set_enabled(true);
  r.host.advance(10000);
  // With interval 1, a timer still armed after its handler would fill the log during this long
  // advance.
  EXPECT_EQ(r.log, (std::vector<std::string>{"after-disable@1"}));
}

TEST(GameTimer, IntervalZeroNeverArms) {
  Recorder r;
  GameTimer t(r.host, "T", 0, [&] { r.log.push_back(r.at("T")); });
  t.set_enabled(true);
  r.host.advance(1000);
  EXPECT_TRUE(r.log.empty());
  // The timer stayed enabled while its interval was zero, so this write alone arms it, at 1000,
  // for 1010.
  t.set_interval(10);
  r.host.advance(25);
  EXPECT_EQ(r.log, (std::vector<std::string>{"T@1010", "T@1020"}));
}

TEST(VirtualTimerHost, DueTicksFireInScheduleOrder) {
  Recorder r;
  GameTimer a(r.host, "A", 300, [&] { r.log.push_back(r.at("A")); });
  GameTimer b(r.host, "B", 200, [&] { r.log.push_back(r.at("B")); });
  a.set_enabled(true);
  b.set_enabled(true);
  r.host.advance(600);
  // Both are due at 600: A, which last ticked at 300, goes before B, which last ticked at 400.
  EXPECT_EQ(r.log, (std::vector<std::string>{"B@200", "A@300", "B@400", "A@600", "B@600"}));
}

// Records the order in which timers are disarmed.
class DisarmLog : public VirtualTimerHost {
 public:
  std::vector<int> disarmed;
  // The id is noted before the call is passed on, so the host still really disarms and armed()
  // stays truthful.
  void disarm(int id) override {
    disarmed.push_back(id);
    VirtualTimerHost::disarm(id);
  }
};

TEST(BloccaTimers, StopsThirteenTimersInOrderAndLeavesTheClock) {
  DisarmLog host;
  testing::FixedClock clock;
  testing::ScriptedRandom random;
  testing::RecordingSoundLibrary lib;
  SoundService sound(lib);
  testing::MemorySettings settings;
  testing::FakeWindow window;
  Device d({host, clock, random, sound, settings, window});
  d.FormCreate();

  auto all = d.timers();
  for (GameTimer* t : all) t->set_enabled(true);
  // Drops whatever creation and enabling may have logged, leaving only the ids that BloccaTimers
  // disarms.
  host.disarmed.clear();
  d.BloccaTimers();

  // Timer ids are their creation positions: Clock 0, MusicaAvvio 1, Jump 2, MissJump 3, Hammer 4,
  // NoteOut 5, Gioco 6, Cincio 7, MissNoteCincio 8, MissNoteZampo 9, Bonus 10, Blink 11, Over 12, Over2 13.
  EXPECT_EQ(host.disarmed, (std::vector<int>{1, 10, 2, 4, 5, 6, 7, 3, 8, 9, 11, 12, 13}));
  EXPECT_TRUE(d.TimerClock.enabled());
  EXPECT_TRUE(host.armed(0));
  // Starts at 1 to pass over the clock, which stands first in timers().
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_FALSE(all[i]->enabled()) << all[i]->name();

  host.disarmed.clear();
  d.BloccaTimers();  // all already stopped: nothing changes
  EXPECT_TRUE(host.disarmed.empty());
}

TEST(Timers, CreatedDisabledWithTheirDesignIntervals) {
  auto rig = testing::TestRig::created();
  const std::pair<const char*, unsigned> design[] = {
      {"TimerClock", 1},          {"TimerMusicaAvvio", 1},   {"TimerJump", 1},    {"TimerMissJump", 1},
      {"TimerHammer", 150},       {"TimerNoteOut", 350},     {"TimerGioco", 500}, {"TimerCincio", 300},
      {"TimerMissNoteCincio", 1}, {"TimerMissNoteZampo", 1}, {"TimerBonus", 1},   {"TimerBlink", 1},
      {"TimerOver", 1700},        {"TimerOver2", 300000},
  };
  // Rows are matched by position, so the design table must follow the order of timers().
  auto all = rig->d().timers();
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_STREQ(all[i]->name(), design[i].first);
    EXPECT_EQ(all[i]->interval(), design[i].second) << design[i].first;
    EXPECT_FALSE(all[i]->enabled()) << design[i].first;
  }
  EXPECT_FALSE(rig->timers.step());  // before the lid opens nothing runs
}

TEST(FormCreate, ReadsBothHighScoresAndSetsTheStartFlags) {
  testing::TestRig rig;
  rig.settings.text["hiscorea"] = "120";
  rig.settings.text["hiscoreb"] = "7";
  rig.d().FormCreate();
  EXPECT_EQ(rig.d().HiscoreA, 120);
  EXPECT_EQ(rig.d().HiscoreB, 7);
  EXPECT_EQ(rig.d().GameMode, ModeAllSegments);
  EXPECT_FALSE(rig.d().LidOpen);
  EXPECT_FALSE(rig.d().GameRunning);
}

TEST(FormCreate, AValueOfAnotherTypeStopsTheHandlerAtThatRead) {
  testing::TestRig rig;
  // HiscoreB is the one marked, and HiscoreA is read before it, so 55 still arrives although the
  // exception then leaves FormCreate.
  rig.settings.other_type["hiscoreb"] = true;
  rig.settings.text["hiscorea"] = "55";
  EXPECT_THROW(rig.d().FormCreate(), SettingsError);
  EXPECT_EQ(rig.d().HiscoreA, 55);
  EXPECT_EQ(rig.d().GameMode, 0);                            // the steps after the failed read were not done
  EXPECT_EQ(rig.d().display().picture(Im_Miss3), Im_Miss1);  // the earlier steps were
}

}  // namespace
}  // namespace zampo
