// The score rules, always reached through a scoring hit: the speed-ups and the
// new speeds at each hundred, the spawn odds and note banks, the hundred mark
// with its bonus, chance or miss clear, and scores drawn while no game runs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "play_support.h"

namespace zampo {
namespace {

using testing::played;
using testing::TestRig;

using testing::scoring_hit;

std::unique_ptr<TestRig> playing(ElementId button) {
  auto rig = TestRig::created(TestRig::Draws::Seeded, 3);
  testing::start_play(*rig, button);
  testing::number_the_samples(*rig);
  return rig;
}

struct Record {
  unsigned gioco, jump;
  int bank, threshold, stage;
};

// Hits from the start of play to the score last, the clock running through
// each hundred mark's scene until the keys act again; the state after each
// score reached.
std::map<int, Record> hits_up_to(TestRig& rig, int last) {
  Device& d = rig.d();
  std::map<int, Record> out;
  auto record = [&] {
    out[d.Score] = {d.TimerGioco.interval(), d.TimerJump.interval(), d.NoteBank, d.SpawnThreshold, d.Stage};
  };
  record();
  while (d.Score < last) {
    testing::run_until(rig, [&] { return d.ControlsEnabled; });
    const int before = d.Score;
    scoring_hit(d);
    if (d.Score == before) {
      ADD_FAILURE() << "no score from the hit at " << before;
      break;
    }
    record();
  }
  return out;
}

const std::map<int, Record>& game_run(ElementId button) {
  static std::map<ElementId, std::map<int, Record>> runs;
  if (!runs.count(button)) runs[button] = hits_up_to(*playing(button), 2100);
  return runs[button];
}

TEST(ScoreRules, SpeedsFollowTheSawtoothAndFreezeAtTheFloor) {
  struct Case {
    ElementId game;
    int score;
    unsigned gioco, jump;
  } cases[] = {
      {Puls_GameA, 1, 495, 600},   {Puls_GameA, 30, 480, 585},   {Puls_GameA, 90, 450, 555},
      {Puls_GameA, 100, 480, 571}, {Puls_GameA, 190, 435, 526},  {Puls_GameA, 900, 360, 339},
      {Puls_GameA, 990, 315, 294}, {Puls_GameA, 1700, 240, 107}, {Puls_GameA, 1790, 195, 62},
      {Puls_GameA, 1800, 225, 78}, {Puls_GameA, 1858, 210, 63},  {Puls_GameA, 1860, 195, 48},
      {Puls_GameA, 1890, 195, 48}, {Puls_GameA, 1900, 195, 48},  {Puls_GameA, 1990, 195, 48},
      {Puls_GameA, 2100, 195, 48}, {Puls_GameB, 1, 475, 600},    {Puls_GameB, 30, 455, 580},
      {Puls_GameB, 90, 415, 540},  {Puls_GameB, 100, 460, 571},  {Puls_GameB, 190, 400, 511},
      {Puls_GameB, 900, 340, 339}, {Puls_GameB, 990, 280, 279},  {Puls_GameB, 1700, 220, 107},
      {Puls_GameB, 1788, 180, 67}, {Puls_GameB, 1790, 160, 47},  {Puls_GameB, 1800, 160, 47},
      {Puls_GameB, 1890, 160, 47}, {Puls_GameB, 1900, 160, 47},  {Puls_GameB, 1990, 160, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.game == Puls_GameA ? "Game A " : "Game B ") + std::to_string(c.score));
    const auto& run = game_run(c.game);
    ASSERT_TRUE(run.count(c.score));
    EXPECT_EQ(run.at(c.score).gioco, c.gioco);
    EXPECT_EQ(run.at(c.score).jump, c.jump);
  }
}

// Only TimerJump above 50 ms lets the speeds change; TimerGioco is not looked at.
TEST(ScoreRules, TheSpeedGuardReadsTimerJumpOnly) {
  struct Case {
    int score;
    unsigned jump_before, gioco_before, jump_after, gioco_after;
  } cases[] = {
      {30, 51, 60, 36, 45},    {30, 50, 400, 50, 400},  {60, 200, 20, 185, 5},
      {500, 51, 60, 455, 420}, {500, 50, 400, 50, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + " with TimerJump " + std::to_string(c.jump_before));
    auto rig = playing(Puls_GameA);
    Device& d = rig->d();
    d.Score = c.score - 1;
    d.Stage = c.score < 100 ? 1 : c.score / 100;  // the hundred at 500 completes stage 5
    d.TimerJump.set_interval(c.jump_before);
    d.TimerGioco.set_interval(c.gioco_before);
    scoring_hit(d);
    ASSERT_EQ(d.Score, c.score);
    EXPECT_EQ(d.TimerJump.interval(), c.jump_after);
    EXPECT_EQ(d.TimerGioco.interval(), c.gioco_after);
  }
}

// NoteBank and SpawnThreshold at the milestones; the row is that of the stage
// before a hundred mark advances it.
TEST(ScoreRules, MilestonesSetTheBankAndTheSpawnOdds) {
  struct Case {
    int score, bank, threshold, stage;
  } cases[] = {
      {0, 0, 80, 1},     {19, 0, 80, 1},     {20, 4, 70, 1},   {40, 8, 70, 1},   {60, 12, 65, 1},
      {70, 16, 65, 1},   {80, 20, 60, 1},    {90, 24, 50, 1},  {99, 24, 50, 1},  {100, 0, 75, 2},
      {120, 4, 70, 2},   {170, 16, 60, 2},   {180, 20, 55, 2}, {200, 0, 75, 3},  {1070, 16, 40, 11},
      {1900, 0, 60, 20}, {1990, 24, 30, 20}, {2000, 0, 60, 1}, {2020, 4, 70, 1}, {2070, 16, 65, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    const auto& run = game_run(Puls_GameA);
    ASSERT_TRUE(run.count(c.score));
    EXPECT_EQ(run.at(c.score).bank, c.bank);
    EXPECT_EQ(run.at(c.score).threshold, c.threshold);
    EXPECT_EQ(run.at(c.score).stage, c.stage);
  }
}

// The hit that completes a hundred, with the game set up just below it.
TEST(ScoreRules, AHundredMarkStartsTheBonusOrTheMissClear) {
  struct Case {
    int score, misses;
    bool miss_clear;
    const char* sounds;  // the hit's hammer, then the jingle or the silence
    bool chance;
  } cases[] = {
      {100, 0, false, "2 3", false},    {200, 1, false, "2 4", false},   {300, 0, false, "2 3", true},
      {300, 1, true, "2 stop", false},  {300, 2, true, "2 stop", false}, {400, 2, false, "2 4", false},
      {1300, 1, true, "2 stop", false}, {1300, 0, false, "2 3", false},  {2300, 2, false, "2 3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + " with misses " + std::to_string(c.misses));
    auto rig = playing(Puls_GameA);
    Device& d = rig->d();
    d.Score = c.score - 1;
    d.Stage = (c.score / 100 - 1) % 20 + 1;
    d.MissCount = c.misses;
    played(*rig);
    scoring_hit(d);

    ASSERT_EQ(d.Score, c.score);
    EXPECT_EQ(played(*rig), c.sounds);
    EXPECT_EQ(d.Stage, c.score / 100 % 20 + 1);
    EXPECT_FALSE(d.ControlsEnabled);
    EXPECT_EQ(d.PointsPerNote, c.chance ? 2 : 1);
    EXPECT_EQ(d.ChanceActive, c.chance);
    EXPECT_EQ(d.TimerBlink.interval(), c.miss_clear ? 1u : 450u);
    if (c.miss_clear) {
      EXPECT_EQ(testing::running(d), std::set<std::string>{"TimerBlink"});
      EXPECT_EQ(d.BlinkMode, BlinkMissClear);
      EXPECT_EQ(d.MissClearBlinks, 1);
    } else {
      EXPECT_EQ(testing::running(d), (std::set<std::string>{"TimerBonus", "TimerBlink"}));
      EXPECT_EQ(d.BlinkMode, BlinkScoreDigits);
      EXPECT_EQ(d.BonusStep, 0);
      EXPECT_EQ(d.TimerBonus.interval(), 1u);
    }
  }
}

// The hit's own hammer and knocked note are stopped with everything else, and
// stay on the screen.
TEST(ScoreRules, TheHitThatCompletesAHundredLeavesItsPicturesUp) {
  auto rig = playing(Puls_GameB);
  Device& d = rig->d();
  d.Score = 99;
  scoring_hit(d);
  d.TimerBonus.set_enabled(false);
  d.TimerBlink.set_enabled(false);
  rig->timers.advance(1000);
  EXPECT_TRUE(d.visible(d.ZampoPoses[2].HammerDown));
  EXPECT_TRUE(d.visible(d.KnockedNotes[2].Down1));
  EXPECT_EQ(testing::digit(d, 2), 1);
  EXPECT_EQ(testing::digit(d, 3), 0);
  EXPECT_EQ(testing::digit(d, 4), 0);
}

TEST(ScoreRules, ChanceTimeScoresTwoAPoint) {
  auto rig = playing(Puls_GameA);
  Device& d = rig->d();
  d.Score = 299;
  d.Stage = 3;
  scoring_hit(d);
  ASSERT_TRUE(d.ChanceActive);
  testing::run_until(*rig, [&] { return d.ControlsEnabled; });
  for (int expected : {302, 304}) {
    scoring_hit(d);
    EXPECT_EQ(d.Score, expected);
  }
  EXPECT_TRUE(d.TimerBlink.enabled()) << "the digits keep blinking";
}

// The high score under a held game button goes through the same drawing.
TEST(ScoreRules, AScoreDrawnWhileNoGameRunsChangesNothing) {
  for (int hiscore : {100, 120, 130, 300, 2000}) {
    SCOPED_TRACE(hiscore);
    auto rig = TestRig::created();
    Device& d = rig->d();
    rig->sound.SoundEnabled = true;
    d.mouse_up(Sh_Open, MouseButton::Left, {}, 1, 1);
    d.HiscoreA = hiscore;
    d.Stage = 5;
    d.NoteBank = 12;
    d.SpawnThreshold = 33;
    d.PointsPerNote = 1;
    d.TimerGioco.set_interval(400);
    d.TimerJump.set_interval(300);
    d.mouse_down(Puls_GameA, MouseButton::Left, ShiftState{.left = true}, 1, 1);
    EXPECT_EQ(testing::digit(d, 3), hiscore / 10 % 10) << "the high score is drawn";
    EXPECT_EQ(d.Stage, 5);
    EXPECT_EQ(d.NoteBank, 12);
    EXPECT_EQ(d.SpawnThreshold, 33);
    EXPECT_EQ(d.PointsPerNote, 1);
    EXPECT_FALSE(d.ChanceActive);
    EXPECT_EQ(d.TimerGioco.interval(), 400u);
    EXPECT_EQ(d.TimerJump.interval(), 300u);
    EXPECT_TRUE(testing::running(d).empty());
    EXPECT_EQ(played(*rig), "") << "no jingle and no silence";
  }
}

}  // namespace
}  // namespace zampo
