// The hundred-mark pauses: the bonus scene with its blinking digits, the
// miss-clearing blink, and TimerBlink modes that blink nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "endings_support.h"

namespace zampo {
namespace {

using namespace testing::endings;
using Names = std::set<std::string>;
using Ids = std::set<int>;

int notes_shown(const Device& d) {
  int n = 0;
  for (int lane = 1; lane <= 4; ++lane) {
    for (int row = 1; row <= 5; ++row) n += d.visible(d.NoteCells[lane][row]);
    n += d.visible(d.KnockedNotes[lane].Down1) + d.visible(d.KnockedNotes[lane].Down2);
  }
  return n;
}

TEST(BonusScene, SevenTicksOnTheVirtualClockThenPlayResumesOnAnEmptyField) {
  struct Tick {
    unsigned wait;  // after the previous tick (the first: after the hundred mark)
    Names scene;
    Ids hands;
    unsigned next_interval;
  };
  const Names pianist = {"Im_Piano1", "Im_Tastino1"};
  const std::vector<Tick> ticks = {
      {1, {"Im_Piano1", "Im_Tastino1", "Im_Pirra1"}, {1, 2}, 2400},
      {2400, {"Im_Piano1", "Im_Tastino1", "Im_Pirra2"}, {1, 2}, 2200},
      {2200, {"Im_Piano1", "Im_Tastino1", "Im_Pirra3"}, {1, 2}, 140},
      {140, {"Im_Piano1", "Im_Tastino1", "Im_Pirra3", "Im_Crash"}, {1, 2}, 100},
      {100, {"Im_Piano2", "Im_Tastino1", "Im_Pirra3", "Im_Crash"}, {1, 2}, 100},
      {100, {"Im_Piano2", "Im_Tastino2", "Im_Pirra3"}, {}, 1500},
      {1500, {"Im_Piano1", "Im_Tastino1", "Im_Pirra1"}, {1, 2}, 1500},
  };
  auto rig = TestRig::created();
  Device& d = rig->d();
  start_play(*rig);
  d.HandsStep = 4;
  d.show(d.NoteCells[1][2]);
  d.show(d.NoteCells[3][5]);
  // The hit that completes the hundred leaves its hammer down and its note knocked.
  hundred_mark(*rig, 100);
  ASSERT_EQ(dog(d), "2Hdown+2down");
  ASSERT_TRUE(d.visible(d.KnockedNotes[2].Down1));
  rig->random.draws = {0};  // Game A with points: the resumed field draws silent lane 1
  const std::uint64_t mark = rig->timers.now();

  for (std::size_t i = 0; i < ticks.size(); ++i) {
    SCOPED_TRACE("tick " + std::to_string(i + 1));
    const Tick& t = ticks[i];
    rig->timers.advance(t.wait - 1);
    EXPECT_EQ(d.BonusStep, static_cast<int>(i)) << "not before its time";
    rig->timers.advance(1);
    EXPECT_EQ(d.BonusStep, static_cast<int>(i) + 1);
    EXPECT_EQ(scene_shown(d), t.scene);
    EXPECT_EQ(hands_shown(d), t.hands);
    EXPECT_EQ(d.TimerBonus.interval(), t.next_interval);
    EXPECT_EQ(d.TimerBonus.enabled(), i + 1 < ticks.size());
    EXPECT_EQ(d.ControlsEnabled, i + 1 == ticks.size()) << "keys wait for the end of the scene";
    EXPECT_EQ(d.TimerGioco.enabled(), i + 1 == ticks.size());
  }
  EXPECT_EQ(rig->timers.now() - mark, 6441u);
  EXPECT_EQ(d.HandsStep, 1);
  EXPECT_EQ(notes_shown(d), 0) << "the field starts empty, the knocked note included";
  for (int b = 1; b <= 4; ++b) EXPECT_EQ(bird(d, b), "asleep");
  EXPECT_TRUE(d.HitArmed);
  EXPECT_EQ(d.SilentLane, 1);
  EXPECT_TRUE(d.TimerCincio.enabled());
  EXPECT_EQ(d.TimerGioco.interval(), 480u) << "the field restarts at the speed the hundred mark set";
  EXPECT_EQ(dog(d), "2Hdown+2down") << "the struck hammer waits for TimerHammer";
  EXPECT_TRUE(d.TimerHammer.enabled());
  rig->timers.advance(149);
  EXPECT_EQ(dog(d), "2Hdown+2down");
  rig->timers.advance(1);
  EXPECT_EQ(dog(d), "2Hup+2down") << "the hammer goes up 150 ms after play resumes";
  rig->timers.advance(50);
  EXPECT_FALSE(d.TimerBonus.enabled());
  EXPECT_EQ(d.BonusStep, 7);
}

// The three right-hand digits each invert every 450 ms through the scene; at
// its end they stand shown unless chance time keeps them blinking.
TEST(BonusScene, ScoreDigitsBlinkThroughTheSceneAndOnInChanceTimeOnly) {
  struct Case {
    bool chance;
    bool blinking_after;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chance ? "chance" : "no chance");
    auto rig = TestRig::created();
    Device& d = rig->d();
    start_play(*rig);
    hundred_mark(*rig, c.chance ? 300 : 100);  // 300 without a miss starts chance time
    ASSERT_EQ(d.ChanceActive, c.chance);
    d.hide(d.DigitSlots[3]);  // out of phase with its neighbours
    rig->random.draws = {2};  // the silent-lane draw of the resumed field
    const auto digits = [&] {
      std::string s;
      for (int k = 2; k <= 4; ++k) s += d.visible(d.DigitSlots[k]) ? '8' : '_';
      return s;
    };
    EXPECT_EQ(digits(), "8_8");
    rig->timers.advance(449);
    EXPECT_EQ(digits(), "8_8");
    rig->timers.advance(1);
    EXPECT_EQ(digits(), "_8_");
    rig->timers.advance(450);
    EXPECT_EQ(digits(), "8_8");
    // 6300 ms: the fourteenth blink; the scene ends at 6441.
    rig->timers.advance(6440 - 900);
    EXPECT_EQ(digits(), "8_8");
    EXPECT_EQ(d.BonusStep, 6);
    rig->timers.advance(1);
    ASSERT_EQ(d.BonusStep, 7);
    EXPECT_EQ(digits(), c.chance ? "8_8" : "888");
    EXPECT_EQ(d.TimerBlink.enabled(), c.blinking_after);
    rig->timers.advance(6750 - 6441);
    EXPECT_EQ(digits(), c.chance ? "_8_" : "888");
  }
}

TEST(MissClear, TenTicksBlinkTheMissesThenClearThemAndTheFieldGoesOn) {
  struct Tick {
    unsigned wait;
    const char* one_miss;
    const char* two_misses;
  };
  const std::vector<Tick> ticks =
      {
          {1, "", ""},   {271, "0+1", "0+1+2"}, {271, "", ""}, {271, "0+1", "0+1+2"},
          {271, "", ""}, {271, "0+1", "0+1+2"}, {271, "", ""}, {271, "0+1", "0+1+2"},
          {271, "", ""}, {271, "", ""},  // shown, then cleared with the misses in the same tick
      };
  for (int misses : {1, 2}) {
    SCOPED_TRACE(std::to_string(misses) + " misses");
    auto rig = TestRig::created();
    enable_sound(*rig);
    Device& d = rig->d();
    start_play(*rig);
    walk_to(*rig, 3);
    d.MissCount = misses;
    d.MostraMiss();
    // The completing hit on platform 3: hammer down, its note knocked.
    hundred_mark(*rig, 300);
    ASSERT_EQ(dog(d), "3Hdown+3down");
    ASSERT_EQ(d.BlinkMode, BlinkMissClear);
    ASSERT_EQ(rig->sound_library.calls.back(), stopped_all()) << "the hit's sounds are cut";
    set_field(d, ".#... ..... ..... ..#..");
    // Whatever the knocked note had reached, the clear restarts it.
    d.NoteOutStep = 2;
    d.NoteOutLane = 1;
    const std::size_t calls_before = rig->sound_library.calls.size();
    const std::uint64_t mark = rig->timers.now();

    for (std::size_t i = 0; i < ticks.size(); ++i) {
      SCOPED_TRACE("tick " + std::to_string(i + 1));
      rig->timers.advance(ticks[i].wait - 1);
      EXPECT_EQ(d.MissClearBlinks, static_cast<int>(i) + 1) << "not before its time";
      rig->timers.advance(1);
      EXPECT_EQ(d.MissClearBlinks, static_cast<int>(i) + 2);
      EXPECT_EQ(miss_marks(d), misses == 1 ? ticks[i].one_miss : ticks[i].two_misses);
      EXPECT_EQ(d.TimerBlink.interval(), 271u);
      EXPECT_EQ(d.ControlsEnabled, i + 1 == ticks.size());
    }
    EXPECT_EQ(rig->timers.now() - mark, 2440u);
    EXPECT_EQ(d.MissCount, 0);
    const std::vector<std::string> calls(rig->sound_library.calls.begin() + calls_before,
                                         rig->sound_library.calls.end());
    EXPECT_EQ(count(calls, played(rig->sound.SampleChance)), 10);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), stopped_all()) << "the chance sounds are cut at the end";

    EXPECT_FALSE(d.TimerBlink.enabled());
    EXPECT_TRUE(d.TimerGioco.enabled());
    EXPECT_TRUE(d.TimerHammer.enabled());
    EXPECT_TRUE(d.TimerNoteOut.enabled());
    EXPECT_EQ(d.NoteOutStep, 1);
    EXPECT_EQ(d.NoteOutLane, 3);
    EXPECT_FALSE(d.TimerCincio.enabled()) << "the sleep marks stand still";
    EXPECT_FALSE(d.HitArmed) << "the strike waits for a key-up";
    EXPECT_TRUE(d.visible(d.NoteCells[1][2]) && d.visible(d.NoteCells[4][3])) << "the field keeps its notes";
    // The struck hammer goes up, and the knocked note shows its second picture
    // 350 ms after play resumes; the field's first beat comes later still.
    rig->timers.advance(150);
    EXPECT_EQ(dog(d), "3Hup+3down");
    rig->timers.advance(199);
    EXPECT_TRUE(d.visible(d.KnockedNotes[3].Down1));
    rig->timers.advance(1);
    EXPECT_FALSE(d.visible(d.KnockedNotes[3].Down1));
    EXPECT_TRUE(d.visible(d.KnockedNotes[3].Down2));
  }
}

// A TimerBlink tick with a mode other than 1, 2 or 3 changes nothing.
TEST(Blink, OtherModesBlinkNothing) {
  for (int mode : {0, 4, -1}) {
    SCOPED_TRACE(mode);
    auto rig = TestRig::created();
    Device& d = rig->d();
    start_play(*rig);
    d.BloccaTimers();
    d.MissCount = 2;
    d.MostraMiss();
    d.show(Im_Zampo0down);
    d.show(Im_Pirra1z1);
    d.SceneStep = 2;
    d.MissClearBlinks = 4;
    d.JumpLeft = true;
    d.BlinkMode = mode;
    d.TimerBlink.set_interval(100);
    d.TimerBlink.set_enabled(true);
    std::vector<bool> before;
    for (int i = 0; i < ElementCount; ++i) before.push_back(d.visible(static_cast<ElementId>(i)));
    rig->timers.advance(1000);
    for (int i = 0; i < ElementCount; ++i) {
      EXPECT_EQ(d.visible(static_cast<ElementId>(i)), before[i]) << kElements[i].name;
    }
    EXPECT_EQ(d.SceneStep, 2);
    EXPECT_EQ(d.MissClearBlinks, 4);
    EXPECT_EQ(d.MissCount, 2);
    EXPECT_TRUE(d.TimerBlink.enabled());
    EXPECT_EQ(d.TimerBlink.interval(), 100u);
  }
}

}  // namespace
}  // namespace zampo
