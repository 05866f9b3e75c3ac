// The game start: the intro's steps on the virtual clock, the end state
// of play, ACL during the intro, and the return to play.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "play_support.h"

namespace zampo {
namespace {

using namespace testing;
using Names = std::set<std::string>;
using Ids = std::set<int>;

// A row enters the result when all four lanes show it. A row lit in some lanes only is left out
// and also fails the test, so a partial row cannot pass as a dark one.
Ids rows_shown(const Device& d) {
  Ids out;
  for (int row = 1; row <= 5; ++row) {
    int lanes = 0;
    for (int lane = 1; lane <= 4; ++lane) lanes += d.visible(d.NoteCells[lane][row]);
    if (lanes == 4) out.insert(row);
    EXPECT_TRUE(lanes == 0 || lanes == 4) << "row " << row << " is shown across all four lanes or not at all";
  }
  return out;
}

// All four birds look alike through the intro: "asleep", "awake" or "" plus their sleep marks.
std::string birds(const Device& d) {
  const std::string first = bird(d, 1);
  for (int b = 2; b <= 4; ++b) EXPECT_EQ(bird(d, b), first) << "bird " << b;
  return first;
}

// Opens the lid and plays the game button's press and release; returns the release time.
std::uint64_t start_game(TestRig& rig, ElementId button = Puls_GameA) {
  release_game_button(rig, button);
  return rig.timers.now();
}

// The waits are gaps between steps and not times since the release; moving one step shifts all the
// later ones.
struct IntroStepCase {
  int wait;  // after the previous step (the first: after the release)
  Ids rows;
  Ids hands;
  const char* birds;
  Names scene;
};

// The pictures shared by most steps. The two steps that swap the piano picture list their scene in
// full instead.
const Names kPianist = {"Im_Piano1", "Im_Tastino1"};

// The base is taken by value, so the additions go into a copy and kPianist stays as it is for the
// next row.
Names with(Names base, std::initializer_list<const char*> more) {
  base.insert(more.begin(), more.end());
  return base;
}

TEST(Intro, FourteenStepsComeOnTimeAndShowTheirScene) {
  const std::vector<IntroStepCase> steps = {
      {1, {}, {1, 2}, "asleep", with(kPianist, {"Im_Pirra1"})},
      {550, {1}, {1, 3}, "asleep+z", with(kPianist, {"Im_Pirra1", "Im_Pirra1z1"})},
      {550, {2}, {2, 3}, "asleep+z+z", with(kPianist, {"Im_Pirra1", "Im_Pirra1z1", "Im_Pirra1z2"})},
      {550, {1, 3}, {1, 2}, "asleep+z+z", with(kPianist, {"Im_Pirra1"})},
      {550, {2, 4}, {1, 3}, "asleep+z+z+z", with(kPianist, {"Im_Pirra1", "Im_Pirra1z1"})},
      {550, {1, 3, 5}, {2, 3}, "awake", with(kPianist, {"Im_Pirra2"})},
      {1000, {1, 3, 5}, {2, 3}, "asleep", with(kPianist, {"Im_Pirra2"})},
      {360, {1, 3, 5}, {2, 3}, "awake", with(kPianist, {"Im_Pirra2"})},
      {360, {1, 3, 5}, {2, 3}, "asleep", with(kPianist, {"Im_Pirra2"})},
      {360, {1, 3, 5}, {2, 3}, "awake", with(kPianist, {"Im_Pirra3"})},
      {140, {1, 3, 5}, {2, 3}, "asleep", with(kPianist, {"Im_Pirra3", "Im_Crash"})},
      {100, {1, 3, 5}, {2, 3}, "asleep", {"Im_Piano2", "Im_Tastino1", "Im_Pirra3", "Im_Crash"}},
      {100, {1, 3, 5}, {}, "asleep", {"Im_Piano2", "Im_Tastino2", "Im_Pirra3"}},
      {1500, {}, {1, 2}, "asleep", with(kPianist, {"Im_Pirra1"})},
  };
  auto rig = TestRig::created();
  rig->sound.SoundEnabled = true;
  // A recognisable value: it has to come back as the last number of the Play call checked below.
  rig->sound.SampleStart = 110;
  Device& d = rig->d();
  const std::uint64_t release = start_game(*rig);
  // An assertion and not an expectation, because back() on an empty vector is undefined.
  ASSERT_FALSE(rig->sound_library.calls.empty());
  EXPECT_EQ(rig->sound_library.calls.back(), "Play " + std::to_string(sound_constants::kFreeChannel) + " 110")
      << "the start tune plays at the release";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    // SceneStep counts the steps already done: it is i before the wait ends and i + 1 after it.
    EXPECT_EQ(d.SceneStep, static_cast<int>(i));
    // Stops one millisecond short, so a step that comes early is caught as well as a late one. For
    // the first step, with a wait of 1, this advances by 0.
    rig->timers.advance(s.wait - 1);
    EXPECT_EQ(d.SceneStep, static_cast<int>(i)) << "not before its time";
    rig->timers.advance(1);
    EXPECT_EQ(d.SceneStep, static_cast<int>(i) + 1);
    EXPECT_EQ(rows_shown(d), s.rows);
    EXPECT_EQ(hands_shown(d), s.hands);
    EXPECT_EQ(birds(d), s.birds);
    EXPECT_EQ(scene_shown(d), s.scene);
    // The dog stays dark through the first thirteen steps and appears with the last one, which
    // hands over to play.
    EXPECT_EQ(dog(d), i + 1 < steps.size() ? "" : "2Hup+2down");
    // The condition exempts the last step, after which the controls must be on; that is checked
    // below the loop.
    EXPECT_FALSE(d.ControlsEnabled && i + 1 < steps.size()) << "the keys wait for the end of the intro";
  }
  // The sum of the waits: 1 + 5 * 550 + 1000 + 3 * 360 + 140 + 2 * 100 + 1500 = 6671.
  EXPECT_EQ(rig->timers.now() - release, 6671u);
  EXPECT_FALSE(d.TimerMusicaAvvio.enabled());
  EXPECT_TRUE(d.TimerGioco.enabled());
  EXPECT_EQ(d.TimerGioco.interval(), 495u);
  EXPECT_TRUE(d.TimerCincio.enabled());
  EXPECT_TRUE(d.ControlsEnabled);
  EXPECT_TRUE(d.HitArmed);
  EXPECT_EQ(d.ZampoPos, 2);
  EXPECT_EQ(d.HandsStep, 1);
  EXPECT_EQ(d.SilentLane, 2);
}

// The fields are first filled with values a finished game could have left, all different from the
// expected ones, so a reset that misses one of them fails here.
TEST(Intro, GameStateIsResetByTheRelease) {
  struct Case {
    ElementId button;
    int mode;
    unsigned field_interval;
  } cases[] = {{Puls_GameA, 1, 495}, {Puls_GameB, 2, 475}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    auto rig = TestRig::created();
    Device& d = rig->d();
    d.Score = 57;
    d.MissCount = 2;
    d.PointsPerNote = 2;
    d.Stage = 7;
    d.ChanceActive = true;
    d.NoteBank = 12;
    d.SpawnThreshold = 35;
    d.SceneStep = 9;
    start_game(*rig, c.button);
    EXPECT_EQ(d.GameMode, c.mode);
    EXPECT_EQ(d.Score, 0);
    EXPECT_EQ(d.MissCount, 0);
    EXPECT_EQ(d.PointsPerNote, 1);
    EXPECT_EQ(d.Stage, 1);
    EXPECT_FALSE(d.ChanceActive);
    EXPECT_EQ(d.NoteBank, 0);
    EXPECT_EQ(d.SpawnThreshold, 80);
    // No intro step has run yet: the checks see the state right after the release, with the field
    // timer's interval set but the timer still off.
    EXPECT_EQ(d.SceneStep, 0);
    EXPECT_EQ(d.TimerGioco.interval(), c.field_interval);
    EXPECT_FALSE(d.TimerGioco.enabled());
    EXPECT_EQ(d.TimerJump.interval(), 600u);
    EXPECT_TRUE(d.TimerMusicaAvvio.enabled());
  }
}

TEST(Intro, PlayBeginsWithTheSleepMarksCyclingEvery300ms) {
  // The cycle has four states, from no mark to three. Six entries take it past the wrap, from
  // three marks back to none and up again.
  const char* cycle[] = {"asleep+z", "asleep+z+z", "asleep+z+z+z", "asleep", "asleep+z", "asleep+z+z"};
  auto rig = TestRig::created();
  Device& d = rig->d();
  // Six ticks of 300 ms make 1800 ms; the field beats at 495, 990 and 1485, and the fourth beat at
  // 1980 comes too late to need a draw.
  rig->random.draws = {0, 0, 0};  // the field beats three times meanwhile: lanes 3, 4 and 1
  start_game(*rig);
  rig->timers.advance(kIntroMs);
  ASSERT_TRUE(d.TimerCincio.enabled());
  EXPECT_EQ(birds(d), std::string("asleep"));
  for (const char* expected : cycle) {
    rig->timers.advance(299);
    // Read one millisecond before the tick. If the marks had changed early, this would already
    // equal the value after it and the next check would fail.
    const std::string before = birds(d);
    rig->timers.advance(1);
    EXPECT_NE(birds(d), before);
    EXPECT_EQ(birds(d), expected);
  }
}

TEST(Intro, AclDuringTheIntroStopsItForGood) {
  // Interrupts at the first step, in the middle and at step 13, the last point before the intro
  // would hand over to play.
  for (int steps_before : {1, 5, 10, 13}) {
    SCOPED_TRACE(steps_before);
    auto rig = TestRig::created();
    rig->sound.SoundEnabled = true;
    Device& d = rig->d();
    start_game(*rig);
    while (d.SceneStep < steps_before) ASSERT_TRUE(rig->timers.step());
    press(d, Sh_ACL);
    release(d, Sh_ACL);
    EXPECT_EQ(rig->sound_library.calls.back(), "Stop " + std::to_string(sound_constants::kAllChannels));
    // A copy of the visibility of all elements right after ACL, compared again later to show that
    // nothing has been redrawn.
    std::vector<bool> filled;
    for (int i = 0; i < ElementCount; ++i) filled.push_back(d.visible(static_cast<ElementId>(i)));
    // Much longer than the whole intro of 6671 ms, so a timer left running would have fired by
    // now.
    rig->timers.advance(20000);
    EXPECT_EQ(d.SceneStep, steps_before);
    for (GameTimer* t : d.timers()) EXPECT_FALSE(t->enabled()) << t->name();
    for (int i = 0; i < ElementCount; ++i) {
      EXPECT_EQ(d.visible(static_cast<ElementId>(i)), filled[i]) << kElements[i].name;
    }
    EXPECT_FALSE(d.GameRunning);
    EXPECT_EQ(d.GameMode, ModeAllSegments);
  }
}

TEST(Intro, SceneStepsOutsideOneToSixChangeNothing) {
  // Both neighbours of the valid range and a negative number.
  for (int step : {0, 7, -1}) {
    auto rig = TestRig::created();
    Device& d = rig->d();
    // With the whole screen lit and the intro timer on, any picture hidden or timer stopped by the
    // call becomes visible to the checks.
    d.RiempiSchermo();
    d.TimerMusicaAvvio.set_enabled(true);
    d.MostraScenetta(step);
    EXPECT_EQ(scene_shown(d).size(), std::size(kSceneElements)) << step;
    EXPECT_EQ(hands_shown(d), (Ids{1, 2, 3})) << step;
    EXPECT_TRUE(d.TimerMusicaAvvio.enabled()) << step;
  }
}

// Resuming play: Game A with points draws a new silent lane among 1-3, never
// the same; chance time keeps the blinking digits.
TEST(ResumePlay, SilentLaneAndDigitsFollowModeScoreAndChance) {
  // A draw n stands for lane n + 1, and each draw reseeds once. With lane 2 silent, the draws 1,
  // 1, 0 mean lanes 2, 2 and 1: the first two repeat the old lane and are rejected, the third is
  // taken, giving lane 1 after 3 reseeds. Rows expecting 0 reseeds still queue a draw, which must
  // stay unused.
  struct Case {
    const char* label;
    int mode, score, silent;
    std::vector<int> draws;
    bool chance;
    int expected_lane, reseeds;
  } cases[] = {
      {"Game A at score 0 keeps lane 2", 1, 0, 2, {0}, false, 2, 0},
      {"Game A redraws until the lane differs", 1, 3, 2, {1, 1, 0}, false, 1, 3},
      {"Game A may move to lane 3", 1, 140, 1, {0, 2}, false, 3, 2},
      {"Game B never has a silent lane", 2, 50, 0, {1}, false, 0, 0},
      {"chance time leaves the digits blinking", 1, 12, 3, {1}, true, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = TestRig::created();
    Device& d = rig->d();
    // The state is set directly, so each row reaches its combination of mode, score and chance
    // without playing up to it.
    d.GameMode = c.mode;
    d.Score = c.score;
    d.SilentLane = c.silent;
    d.ChanceActive = c.chance;
    rig->random.draws.assign(c.draws.begin(), c.draws.end());
    // Imitates digits caught in the dark phase of a blink: one slot hidden and the blink timer
    // running. Outside chance time the call has to stop the timer and light the slot again; in
    // chance time it must leave both as they are.
    d.hide(Im_NumPos3);
    d.TimerBlink.set_enabled(true);
    d.PreparaSchermoGioco();
    EXPECT_EQ(d.SilentLane, c.expected_lane);
    EXPECT_EQ(rig->random.reseeds, c.reseeds);
    EXPECT_EQ(d.TimerBlink.enabled(), c.chance);
    EXPECT_EQ(d.visible(Im_NumPos3), !c.chance);
    EXPECT_TRUE(d.TimerGioco.enabled());
    // The sleep marks start their cycle over on each return to play, whatever the mode.
    EXPECT_EQ(d.ZzzStep, 1);
  }
}

}  // namespace
}  // namespace zampo
