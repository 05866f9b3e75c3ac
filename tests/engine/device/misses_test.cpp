// Misses: the fall, the woken bird with the dog's walk-off, and the life lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "endings_support.h"

namespace zampo {
namespace {

using namespace testing::endings;

// Empty pieces are kept: "0down |  | 0down" cut at " | " gives "0down", "" and "0down", and a
// string that ends in the separator ends in an empty piece. The walk-off table relies on this,
// since "" there is a tick with no dog on screen. sep must not be empty, or from would never move
// on.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + sep.size()) {
    out.push_back(s.substr(from, at - from));
  }
  out.push_back(s.substr(from));
  return out;
}

TEST(Fall, SixStepsOffEitherEndThenTheLifeIsLost) {
  struct Step {
    unsigned wait;  // after the previous step (the first: after the key)
    const char* left;
    const char* right;
    int scene_step;
    // The interval each step leaves behind is the wait of the next row. The last row still expects
    // 600, although the timer is off by then.
    unsigned next_interval;
  };
  const std::vector<Step> steps = {
      {100, "0up", "4up", 2, 400},
      {400, "0down", "5down", 3, 600},
      {600, "", "", 4, 600},
      {600, "0down", "5down", 5, 600},
      {600, "", "", 6, 600},
      {600, "2Hup+2down", "2Hup+2down", 7, 600},  // the miss is counted; play resumes on platform 2
  };
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "off the left end" : "off the right end");
    auto rig = TestRig::created();
    enable_sound(*rig);
    Device& d = rig->d();
    start_play(*rig);
    step_off(*rig, left);
    EXPECT_EQ(dog(d), left ? "0up" : "4up");
    // SceneStep is 1 when the fall begins and rises by one per step, so it reads i + 1 before row
    // i fires and i + 2 after. Looking 1 ms before the wait is over and again when it is pins each
    // step to the millisecond: the second comes at 100 + 400 = 500 ms, not at 499.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      const Step& s = steps[i];
      rig->timers.advance(s.wait - 1);
      EXPECT_EQ(d.SceneStep, static_cast<int>(i) + 1) << "not before its time";
      rig->timers.advance(1);
      EXPECT_EQ(d.SceneStep, s.scene_step);
      EXPECT_EQ(dog(d), left ? s.left : s.right);
      EXPECT_EQ(d.TimerMissJump.interval(), s.next_interval);
      EXPECT_EQ(d.MissCount, i + 1 == steps.size() ? 1 : 0);
      EXPECT_EQ(d.ControlsEnabled, i + 1 == steps.size());
    }
    EXPECT_FALSE(d.TimerMissJump.enabled());
    // The dog left from an end platform, so 2 shows that losing the life moved it back, whichever
    // end it fell from.
    EXPECT_EQ(d.ZampoPos, 2);
    EXPECT_EQ(count(rig->sound_library.calls, played(rig->sound.SampleMiss2)), 1);
    EXPECT_EQ(rig->sound_library.calls.back(), played(rig->sound.SampleMiss2)) << "no other sound follows";
  }
}

// The third miss by falling freezes the screen with the ground picture dark.
TEST(Fall, ThirdMissLeavesTheScreenAsTheFallLeftIt) {
  auto rig = TestRig::created();
  enable_sound(*rig);
  Device& d = rig->d();
  start_play(*rig);
  // Two misses are planted directly, so that a single fall brings the third.
  d.MissCount = 2;
  d.MostraMiss();
  step_off(*rig, false);
  // The six waits of the fall add up to 100 + 400 + 4 * 600 = 2900 ms, so this stops exactly on
  // the step that counts the miss.
  rig->timers.advance(2900);
  EXPECT_EQ(d.MissCount, 3);
  EXPECT_EQ(miss_marks(d), "0+1+2+3");
  // The fifth step has already taken the ground picture away, and the third miss does not put the
  // dog back on platform 2 as an earlier one would.
  EXPECT_EQ(dog(d), "");
  EXPECT_TRUE(d.TimerOver.enabled());
  // The game still counts as running while TimerOver is on; only the controls and the beat have
  // stopped.
  EXPECT_TRUE(d.GameRunning);
  EXPECT_FALSE(d.ControlsEnabled);
  EXPECT_FALSE(d.TimerGioco.enabled());
  EXPECT_EQ(rig->sound_library.calls.back(), played(rig->sound.SampleOver));
}

TEST(WokenBird, NineStepsFlapTheBirdOfTheLaneAndCountTheMiss) {
  struct Step {
    unsigned wait;  // after the previous step (the first: after the note reached the top)
    const char* bird3;
    unsigned next_interval;
    bool walking;
  };
  // The waits add up to 200 + 6 * 485 + 2100 + 500 = 5710 ms. The eighth step falls at 5210 ms,
  // and from there on the dog no longer walks.
  const std::vector<Step> steps = {
      {200, "awake", 485, true},  {485, "asleep", 485, true},  {485, "awake", 485, true},
      {485, "asleep", 485, true}, {485, "awake", 485, true},   {485, "asleep", 485, true},
      {485, "awake", 2100, true}, {2100, "awake", 500, false}, {500, "awake", 500, false},
  };
  auto rig = TestRig::created();
  enable_sound(*rig);
  Device& d = rig->d();
  start_play(*rig);
  d.MissCount = 2;  // the third miss leaves the bird as the sequence ends it
  d.MostraMiss();
  note_reaches_top(*rig, 3);
  const std::uint64_t detected = rig->timers.now();
  // Every sleep mark on: the woken bird's go with its first flap, the others' stay.
  for (int k = 1; k <= 3; ++k) d.MostraTuttoCincioZeta(k);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const Step& s = steps[i];
    rig->timers.advance(s.wait - 1);
    // MissCincioStep names the step that is due, so it is i + 1 until row i fires and i + 2
    // afterwards.
    EXPECT_EQ(d.MissCincioStep, static_cast<int>(i) + 1) << "not before its time";
    rig->timers.advance(1);
    EXPECT_EQ(d.MissCincioStep, static_cast<int>(i) + 2);
    // The table's plain "asleep" and "awake" also prove the sleep marks gone, because bird() adds
    // "+z" for each mark that shows.
    EXPECT_EQ(bird(d, 3), s.bird3);
    for (int b : {1, 2, 4}) EXPECT_EQ(bird(d, b), "asleep+z+z+z") << "bird " << b;
    EXPECT_TRUE(d.visible(d.NoteCells[3][5])) << "the note stays in the top row";
    EXPECT_EQ(d.TimerMissNoteCincio.interval(), s.next_interval);
    EXPECT_EQ(d.TimerMissNoteZampo.enabled(), s.walking);
    // The miss is counted by the ninth step, not when the note is detected, so the count stays at
    // 2 for 5710 ms.
    EXPECT_EQ(d.MissCount, i + 1 == steps.size() ? 3 : 2);
  }
  EXPECT_EQ(rig->timers.now() - detected, 5710u);
  EXPECT_FALSE(d.TimerMissNoteCincio.enabled());
  EXPECT_EQ(count(rig->sound_library.calls, played(rig->sound.SampleMiss1)), 1);
  EXPECT_TRUE(d.TimerOver.enabled());
}

// The walk-off from every picture the dog can show when a note reaches the
// top: one picture every 440 ms towards the nearer end, then a blink on the
// ground until the bird's eighth step stops it at 5210 ms.
TEST(WalkOff, RoutesFromEveryStartingPicture) {
  struct Case {
    const char* label;
    std::vector<ElementId> start;
    // With 2up on screen JumpLeft decides the way: 1 comes next if it is set, 3 if not. The other
    // starts that show a dog set it against the end they lead to, so that lies_left proves the
    // walk writes it itself.
    bool jump_left;
    const char* ticks;  // dog pictures after each of the twelve ticks
    bool lies_left;
  };
  // The first tick leaves the starting pictures as they are, and the steps begin with the second.
  // From platform 2 that gives 1up, 1, 0up and then 0down on the fifth tick; after that every
  // other tick is empty. With two dogs on screen only the pictures of platform 3 move, and those
  // of platform 2 stay.
  const std::vector<Case> cases = {
      {"standing on 1",
       {Im_Zampo1down, Im_Zampo1Hup},
       false,
       "1Hup+1down | 0up | 0down |  | 0down |  | 0down |  | 0down |  | 0down | ",
       true},
      {"in the air between 1 and 2",
       {Im_Zampo1up},
       false,
       "1up | 1Hup+1down | 0up | 0down |  | 0down |  | 0down |  | 0down |  | 0down",
       true},
      {"standing on 2, last move to the right",
       {Im_Zampo2down, Im_Zampo2Hup},
       false,
       "2Hup+2down | 1up | 1Hup+1down | 0up | 0down |  | 0down |  | 0down |  | 0down | ",
       true},
      {"in the air between 2 and 3, moving left",
       {Im_Zampo2up},
       true,
       "2up | 2Hup+2down | 1up | 1Hup+1down | 0up | 0down |  | 0down |  | 0down |  | 0down",
       true},
      {"in the air between 2 and 3, moving right",
       {Im_Zampo2up},
       false,
       "2up | 3Hup+3down | 3up | 4Hup+4down | 4up | 5down |  | 5down |  | 5down |  | 5down",
       false},
      {"standing on 3, last move to the left",
       {Im_Zampo3down, Im_Zampo3Hup},
       true,
       "3Hup+3down | 3up | 4Hup+4down | 4up | 5down |  | 5down |  | 5down |  | 5down | ",
       false},
      {"striking on 3",
       {Im_Zampo3down, Im_Zampo3Hdown},
       true,
       "3Hdown+3down | 3up | 4Hup+4down | 4up | 5down |  | 5down |  | 5down |  | 5down | ",
       false},
      {"in the air between 3 and 4",
       {Im_Zampo3up},
       true,
       "3up | 4Hup+4down | 4up | 5down |  | 5down |  | 5down |  | 5down |  | 5down",
       false},
      {"standing on 4",
       {Im_Zampo4down, Im_Zampo4Hup},
       true,
       "4Hup+4down | 4up | 5down |  | 5down |  | 5down |  | 5down |  | 5down | ",
       false},
      {"on 2 and 3 at once: the later test wins",
       {Im_Zampo2down, Im_Zampo2Hup, Im_Zampo3down, Im_Zampo3Hup},
       true,
       "2Hup+2down+3Hup+3down | 2Hup+2down+3up | 2Hup+2down+4Hup+4down | 2Hup+2down+4up | 2Hup+2down+5down | "
       "2Hup+2down | 2Hup+2down+5down | 2Hup+2down | 2Hup+2down+5down | 2Hup+2down | 2Hup+2down+5down | 2Hup+2down",
       false},
      {"no dog at all: the route is never chosen", {}, true, " |  |  |  |  |  |  |  |  |  |  | ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = TestRig::created();
    Device& d = rig->d();
    start_play(*rig);
    // The intro leaves the dog on platform 2. Its pictures must go first, because the route is
    // chosen from what is on screen and not from ZampoPos, which is 2 in every case.
    d.NascondiTuttoZampo();
    for (ElementId e : c.start) d.show(e);
    d.JumpLeft = c.jump_left;
    note_reaches_top(*rig, 4);  // the lane plays no part in the route
    const std::vector<std::string> expected = split(c.ticks, " | ");
    ASSERT_EQ(expected.size(), 12u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The first tick has no 439 ms before it, as the walk's timer starts with an interval of 1
      // ms.
      if (i > 0) {
        rig->timers.advance(439);
        EXPECT_EQ(dog(d), expected[i - 1]) << "not before tick " << i + 1;
      }
      rig->timers.advance(1);
      EXPECT_EQ(dog(d), expected[i]) << "tick " << i + 1;
      EXPECT_EQ(d.TimerMissNoteZampo.interval(), 440u);
    }
    // The twelfth tick came at 1 + 11 * 440 = 4841 ms, so this goes to 5209 ms, one short of the
    // bird's eighth step.
    rig->timers.advance(5209 - 4841);
    EXPECT_TRUE(d.TimerMissNoteZampo.enabled());
    rig->timers.advance(1);
    EXPECT_FALSE(d.TimerMissNoteZampo.enabled()) << "stopped by the bird's eighth step";
    // A thirteenth tick would fall at 4841 + 440 = 5281 ms, which is 5210 + 71. It would have
    // changed the blink, so an unchanged picture shows that the walk has ended.
    rig->timers.advance(71);  // past the next tick the walk would have had
    EXPECT_EQ(dog(d), expected.back());
    EXPECT_EQ(d.JumpLeft, c.lies_left);
    EXPECT_EQ(d.ZampoPos, 2) << "the walk-off never moves ZampoPos";
  }
}

// States without an action still set the 440 ms beat.
TEST(WalkOff, StatesWithoutAnActionOnlySetTheInterval) {
  for (int state : {0, 9, 10, 11, 19, -3}) {
    SCOPED_TRACE(state);
    auto rig = TestRig::created();
    Device& d = rig->d();
    start_play(*rig);
    // With the other timers stopped, a change of the dog's picture could only come from the walk's
    // own tick.
    d.BloccaTimers();
    const std::string before = dog(d);
    d.MissZampoState = state;
    // Starting from 1 ms makes the tick come at once, and the 440 found afterwards must have been
    // set by the tick itself.
    d.TimerMissNoteZampo.set_interval(1);
    d.TimerMissNoteZampo.set_enabled(true);
    rig->timers.advance(1);
    // The state does not count on either, so such a state would keep ticking without effect.
    EXPECT_EQ(d.MissZampoState, state);
    EXPECT_EQ(dog(d), before);
    EXPECT_EQ(d.TimerMissNoteZampo.interval(), 440u);
  }
}

TEST(TogliVita, CountsTheMissAndResumesOrStartsTheGameOver) {
  struct Case {
    int misses_before;
    bool chance;
    const char* marks;
    bool resumes;
  } cases[] = {
      {0, false, "0+1", true},  {0, true, "0+1", true},       {1, false, "0+1+2", true},
      {1, true, "0+1+2", true}, {2, false, "0+1+2+3", false}, {2, true, "0+1+2+3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.misses_before + 1) + (c.chance ? " in chance time" : ""));
    auto rig = TestRig::created();
    enable_sound(*rig);
    Device& d = rig->d();
    start_play(*rig);
    d.Score = 0;  // Game A at 0: no silent-lane draw
    // A fall off the right end: the miss is counted as it ends.
    step_off(*rig, false);
    // The count is planted while the dog is in the air, after the step off and before the fall
    // ends, so the miss that follows is number misses_before + 1.
    d.MissCount = c.misses_before;
    d.MostraMiss();
    d.ChanceActive = c.chance;
    d.PointsPerNote = c.chance ? 2 : 1;
    d.hide(d.DigitSlots[3]);  // caught in a blink
    // This note tells a field that was cleared from one that was left alone.
    d.show(d.NoteCells[1][3]);
    // Going one timer tick at a time stops on the very tick that counts the miss, before TimerOver
    // or a new beat can change what is checked below.
    run_until(*rig, [&] { return d.MissCount != c.misses_before; });

    EXPECT_EQ(d.MissCount, c.misses_before + 1);
    EXPECT_EQ(miss_marks(d), c.marks);
    EXPECT_EQ(d.TimerOver.enabled(), !c.resumes);
    EXPECT_EQ(d.TimerGioco.enabled(), c.resumes);
    EXPECT_EQ(d.ControlsEnabled, c.resumes);
    EXPECT_EQ(dog(d), c.resumes ? "2Hup+2down" : "");
    // The game over does not touch the position, so it is still the platform the dog stepped off.
    EXPECT_EQ(d.ZampoPos, c.resumes ? 2 : 4);
    EXPECT_EQ(d.visible(d.NoteCells[1][3]), !c.resumes) << "a resumed field starts empty";
    // Resuming ends chance time and brings back one point per note. On the third miss both stay as
    // they were, so only the chance case still has 2.
    EXPECT_EQ(d.PointsPerNote, c.resumes || !c.chance ? 1 : 2);
    EXPECT_EQ(d.ChanceActive, !c.resumes && c.chance);
    EXPECT_EQ(d.visible(d.DigitSlots[3]), c.resumes) << "a resumed game shows steady digits";
    EXPECT_FALSE(d.TimerBlink.enabled());
    EXPECT_TRUE(d.GameRunning);
    EXPECT_EQ(count(rig->sound_library.calls, played(rig->sound.SampleOver)), c.resumes ? 0 : 1);
  }
}

// After a Game A miss with points, the silent lane moves to another of lanes
// 1-3; at score 0 it stays, and Game B never has one.
TEST(TogliVita, GameASilentLaneRedrawnOnlyWithPoints) {
  struct Case {
    ElementId button;
    int score;
    bool redraws;
  } cases[] = {{Puls_GameA, 0, false}, {Puls_GameA, 1, true}, {Puls_GameA, 457, true}, {Puls_GameB, 80, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + (c.button == Puls_GameA ? " in Game A" : " in Game B"));
    auto rig = TestRig::created(TestRig::Draws::Seeded, 1234u + c.score);
    Device& d = rig->d();
    start_play(*rig, c.button);
    d.Score = c.score;
    std::set<int> lanes_seen;
    for (int miss = 0; miss < 300; ++miss) {
      const int before = d.SilentLane;
      // Resetting the count makes every call a first miss. Without it the third call would start
      // the game over instead of resuming.
      d.MissCount = 0;
      d.TogliVita();
      if (c.redraws) {
        EXPECT_GE(d.SilentLane, 1);
        EXPECT_LE(d.SilentLane, 3);
        EXPECT_NE(d.SilentLane, before);
      } else {
        EXPECT_EQ(d.SilentLane, before);
      }
      lanes_seen.insert(d.SilentLane);
    }
    if (c.redraws) {
      // 300 redraws are enough for each of the three lanes to turn up with this seed.
      EXPECT_EQ(lanes_seen, (std::set<int>{1, 2, 3}));
      // Leaving out the current lane does not narrow the draw: 3 is the only bound ever asked for.
      EXPECT_EQ(rig->seeded.bounds, (std::set<int>{3}));
    } else {
      // Game A keeps the lane 2 it began with, and 0 is Game B's value for no silent lane.
      EXPECT_EQ(lanes_seen, (std::set<int>{c.button == Puls_GameA ? 2 : 0}));
      // No number is drawn at all, as opposed to one drawn and then ignored.
      EXPECT_EQ(rig->seeded.draws, 0);
    }
  }
}

}  // namespace
}  // namespace zampo
