// Game over: the score cut to three digits, the high scores and their store,
// the failing write, the game-over blinking and the return to the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "endings_support.h"

namespace zampo {
namespace {

using namespace testing::endings;

// A game at score counted out: the third miss has just enabled TimerOver.
std::unique_ptr<TestRig> counted_out(ElementId button, int score, int hiscore_a, int hiscore_b) {
  auto rig = TestRig::created();
  rig->settings.text["hiscorea"] = std::to_string(hiscore_a);
  rig->settings.text["hiscoreb"] = std::to_string(hiscore_b);
  rig->device->FormCreate();
  start_play(*rig, button);
  rig->d().Score = score;
  testing::endings::counted_out(*rig);
  return rig;
}

TEST(GameOver, ScoreIsCutToThreeDigitsAndOnlyABetterOneIsStoredForItsOwnGame) {
  struct Case {
    const char* label;
    ElementId button;
    int score, hiscore_a, hiscore_b;
    int final_score, final_a, final_b;
    std::vector<std::string> writes;
  } cases[] = {
      {"Game A 1234 over 200", Puls_GameA, 1234, 200, 900, 234, 234, 900, {"HiScoreA=234"}},
      {"Game A 2999 over 998", Puls_GameA, 2999, 998, 0, 999, 999, 0, {"HiScoreA=999"}},
      {"Game A 1000 is 0", Puls_GameA, 1000, 0, 0, 0, 0, 0, {}},
      {"Game A equal to the high score", Puls_GameA, 200, 200, 0, 200, 200, 0, {}},
      {"Game A below the high score", Puls_GameA, 150, 200, 0, 150, 200, 0, {}},
      {"Game A never touches B", Puls_GameA, 500, 499, 10, 500, 500, 10, {"HiScoreA=500"}},
      {"Game B never touches A", Puls_GameB, 500, 10, 499, 500, 10, 500, {"HiScoreB=500"}},
      {"Game B 1300 over 250", Puls_GameB, 1300, 900, 250, 300, 900, 300, {"HiScoreB=300"}},
      {"Game B equal to the high score", Puls_GameB, 300, 0, 300, 300, 0, 300, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = counted_out(c.button, c.score, c.hiscore_a, c.hiscore_b);
    Device& d = rig->d();
    rig->timers.advance(1699);
    EXPECT_TRUE(d.GameRunning) << "not before 1700 ms";
    EXPECT_EQ(d.Score, c.score);
    rig->timers.advance(1);
    EXPECT_FALSE(d.GameRunning);
    EXPECT_EQ(d.Score, c.final_score);
    EXPECT_EQ(d.HiscoreA, c.final_a);
    EXPECT_EQ(d.HiscoreB, c.final_b);
    EXPECT_EQ(rig->settings.writes, c.writes);
    EXPECT_EQ(rig->settings.text["hiscorea"], std::to_string(c.final_a));
    EXPECT_EQ(rig->settings.text["hiscoreb"], std::to_string(c.final_b));
    EXPECT_FALSE(d.TimerOver.enabled());
    EXPECT_EQ(d.BlinkMode, BlinkGameOver);
    EXPECT_TRUE(d.TimerBlink.enabled());
    EXPECT_EQ(d.TimerBlink.interval(), 700u);
    EXPECT_TRUE(d.TimerOver2.enabled());
    EXPECT_FALSE(d.ControlsEnabled);
    EXPECT_EQ(miss_marks(d), "0+1+2+3");
  }
}

// Another program may store a high score while this one plays: the game over
// scores against the better of the device's and the stored one as it is then,
// so a better score stored meanwhile is never overwritten, and the device's
// high score (what Game A or Game B then shows) takes it.
TEST(GameOver, AHighScoreStoredMeanwhileByAnotherProgramCounts) {
  struct Case {
    const char* label;
    ElementId button;
    int at_start;           // stored, and read, when the program started
    const char* meanwhile;  // what the other program left stored; nullptr: removed; "=dword": another type
    int score;
    int hiscore;  // the device's high score after the game over
    std::vector<std::string> writes;
    const char* stored;  // what is stored after the game over; nullptr: nothing
  } cases[] = {
      {"stored higher stands over a lower game", Puls_GameA, 0, "500", 3, 500, {}, "500"},
      {"stored higher, beaten", Puls_GameA, 0, "500", 640, 640, {"HiScoreA=640"}, "640"},
      {"stored equal to the score", Puls_GameA, 0, "300", 300, 300, {}, "300"},
      {"stored lower, the device's stands over a game between", Puls_GameA, 400, "100", 300, 400, {}, "100"},
      {"stored lower, beaten", Puls_GameA, 400, "100", 450, 450, {"HiScoreA=450"}, "450"},
      {"stored malformed, the device's stands", Puls_GameA, 200, "5x0", 150, 200, {}, "5x0"},
      {"stored malformed, beaten", Puls_GameA, 200, "5x0", 250, 250, {"HiScoreA=250"}, "250"},
      {"stored removed, the device's stands", Puls_GameA, 200, nullptr, 150, 200, {}, nullptr},
      {"stored of another type, the device's stands", Puls_GameA, 200, "=dword", 150, 200, {}, nullptr},
      {"stored of another type, replaced by a better score",
       Puls_GameA,
       200,
       "=dword",
       250,
       250,
       {"HiScoreA=250"},
       "250"},
      {"Game B: stored higher stands", Puls_GameB, 20, "700", 1010, 700, {}, "700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const bool game_a = c.button == Puls_GameA;
    auto rig = counted_out(c.button, c.score, game_a ? c.at_start : 0, game_a ? 0 : c.at_start);
    Device& d = rig->d();
    const std::string key = game_a ? "hiscorea" : "hiscoreb";
    const bool other_type = c.meanwhile && std::string(c.meanwhile) == "=dword";
    if (other_type) {
      rig->settings.other_type[key] = true;
    } else if (c.meanwhile) {
      rig->settings.text[key] = c.meanwhile;
    } else {
      rig->settings.text.erase(key);
    }
    ASSERT_NO_THROW(rig->timers.advance(1700));
    ASSERT_FALSE(d.GameRunning);
    EXPECT_EQ(game_a ? d.HiscoreA : d.HiscoreB, c.hiscore);
    EXPECT_EQ(game_a ? d.HiscoreB : d.HiscoreA, 0) << "the other game's high score is left alone";
    EXPECT_EQ(rig->settings.writes, c.writes);
    if (other_type && c.writes.empty()) {
      EXPECT_EQ(rig->settings.other_type.count(key), 1u) << "left as it is";
    } else if (c.stored) {
      EXPECT_EQ(rig->settings.text[key], c.stored);
    } else {
      EXPECT_EQ(rig->settings.text.count(key), 0u);
    }
    // Held, the game's button shows the high score the game over left.
    press(d, c.button);
    EXPECT_EQ(digit(d, 2) * 100 + digit(d, 3) * 10 + digit(d, 4), c.hiscore);
  }
}

// The failing write ends the tick after the high score was raised in memory
// and before the game stops; the next TimerOver tick completes the game over
// without writing.
TEST(GameOver, FailingHighScoreWriteIsRaisedAndTheNextTickCompletesTheGameOver) {
  auto rig = counted_out(Puls_GameA, 1345, 200, 0);
  Device& d = rig->d();
  rig->settings.fail_writes = true;
  rig->timers.advance(1699);
  EXPECT_THROW(rig->timers.advance(1), SettingsError);
  EXPECT_EQ(d.Score, 345);
  EXPECT_EQ(d.HiscoreA, 345);
  EXPECT_TRUE(d.GameRunning);
  EXPECT_TRUE(d.TimerOver.enabled());
  EXPECT_FALSE(d.TimerBlink.enabled());
  EXPECT_FALSE(d.TimerOver2.enabled());
  EXPECT_TRUE(rig->settings.writes.empty());

  rig->timers.advance(1699);
  EXPECT_TRUE(d.GameRunning);
  EXPECT_NO_THROW(rig->timers.advance(1));
  EXPECT_FALSE(d.GameRunning);
  EXPECT_FALSE(d.TimerOver.enabled());
  EXPECT_TRUE(d.TimerBlink.enabled());
  EXPECT_TRUE(d.TimerOver2.enabled());
  EXPECT_TRUE(rig->settings.writes.empty());
  EXPECT_EQ(rig->settings.text["hiscorea"], "200") << "the store keeps its old value";
}

// The fallen dog blinks on the side he lies, and the doze marks carry on from
// the ones on screen.
TEST(GameOver, BlinkingFollowsTheSideAndTheDozeMarksOnScreen) {
  struct Case {
    bool z1, z2, jump_left;
    int first_phase;
    std::vector<const char*> ticks;  // ground picture (or "") and doze marks after each tick
  } cases[] = {
      {false, false, true, 1, {"0down z1", " z1+z2", "0down ", " z1", "0down z1+z2"}},
      {true, false, false, 2, {"5down z1+z2", " ", "5down z1", " z1+z2", "5down "}},
      {true, true, true, 3, {"0down ", " z1", "0down z1+z2", " ", "0down z1"}},
      {false, true, false, 3, {"5down ", " z1", "5down z1+z2", " ", "5down z1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first_phase) + (c.jump_left ? " left" : " right"));
    auto rig = counted_out(Puls_GameB, 10, 0, 99);
    Device& d = rig->d();
    ASSERT_EQ(dog(d), "") << "the fall leaves the ground picture dark";
    d.display().set_visible(Im_Pirra1z1, c.z1);
    d.display().set_visible(Im_Pirra1z2, c.z2);
    d.JumpLeft = c.jump_left;
    rig->timers.advance(1700);
    EXPECT_EQ(d.SceneStep, c.first_phase);
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      rig->timers.advance(699);
      rig->timers.advance(1);
      std::string marks;
      if (d.visible(Im_Pirra1z1)) marks += "z1";
      if (d.visible(Im_Pirra1z2)) marks += marks.empty() ? "z2" : "+z2";
      EXPECT_EQ(dog(d) + " " + marks, c.ticks[i]) << "tick " << i + 1;
    }
  }
}

TEST(GameOver, FiveMinutesWithoutAButtonBringBackTheClock) {
  auto rig = counted_out(Puls_GameA, 57, 0, 0);
  Device& d = rig->d();
  rig->clock.time = {15, 42};
  rig->timers.advance(1700);
  ASSERT_FALSE(d.GameRunning);
  rig->timers.advance(300000 - 1);
  EXPECT_EQ(d.GameMode, ModeGameA);
  EXPECT_TRUE(d.TimerBlink.enabled());
  rig->timers.advance(1);
  EXPECT_EQ(d.GameMode, ModeClock);
  EXPECT_FALSE(d.visible(Im_GameA));
  EXPECT_FALSE(d.visible(Im_GameB));
  EXPECT_TRUE(d.visible(Im_TimePP));
  EXPECT_EQ(miss_marks(d), "");
  EXPECT_EQ(dog(d), "");
  EXPECT_FALSE(d.TimerBlink.enabled());
  EXPECT_FALSE(d.TimerOver2.enabled());
  EXPECT_TRUE(d.TimerClock.enabled());
  rig->timers.advance(1);
  EXPECT_EQ(d.TimerClock.interval(), 1000u) << "the clock ticked at once";
  EXPECT_TRUE(d.visible(Im_TimePM));
  for (GameTimer* t : d.timers()) EXPECT_EQ(t->enabled(), t == &d.TimerClock) << t->name();
}

// Any device button during the game-over blinking cancels the return.
TEST(GameOver, DeviceButtonDuringTheBlinkingCancelsTheReturnToTheClock) {
  struct Case {
    const char* label;
    ElementId button;
    bool release;
    int mode_after;
  } cases[] = {
      {"Game A held", Puls_GameA, false, ModeGameA},
      {"Game B held", Puls_GameB, false, ModeGameA},
      {"Time pressed and released", Puls_Time, true, ModeClock},
      {"ACL pressed and released", Sh_ACL, true, ModeAllSegments},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = counted_out(Puls_GameA, 57, 0, 0);
    Device& d = rig->d();
    rig->timers.advance(1700 + 120000);
    ASSERT_TRUE(d.TimerOver2.enabled());
    press(d, c.button);
    if (c.release) release(d, c.button);
    EXPECT_FALSE(d.TimerOver2.enabled());
    EXPECT_FALSE(d.TimerBlink.enabled());
    const bool game_a_marker = d.visible(Im_GameA);
    rig->timers.advance(400000);
    EXPECT_EQ(d.GameMode, c.mode_after);
    EXPECT_EQ(d.visible(Im_GameA), game_a_marker) << "the return never hides the marker";
  }
}

// A new game started during the blinking runs normally.
TEST(GameOver, NewGameDuringTheBlinkingStartsNormally) {
  auto rig = counted_out(Puls_GameA, 57, 0, 0);
  Device& d = rig->d();
  rig->timers.advance(1700 + 3000);
  press(d, Puls_GameB);
  release(d, Puls_GameB);
  EXPECT_TRUE(d.GameRunning);
  EXPECT_EQ(d.GameMode, ModeGameB);
  EXPECT_EQ(d.MissCount, 0);
  EXPECT_EQ(d.Score, 0);
  EXPECT_FALSE(d.TimerOver2.enabled());
  EXPECT_FALSE(d.TimerBlink.enabled());
  rig->timers.advance(kIntroMs);
  EXPECT_EQ(dog(d), "2Hup+2down");
  EXPECT_TRUE(d.ControlsEnabled);
}

}  // namespace
}  // namespace zampo
