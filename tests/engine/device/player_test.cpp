// Player control: strike and swing, moves and landings, the hammer's return,
// the knocked note's two pictures, held keys and the walk-off at either end.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "play_support.h"

namespace zampo {
namespace {

using testing::dog;
using testing::played;
using testing::TestRig;

using keys::kControl, keys::kLeft, keys::kRight;

// Game A in play with the dog on platform 2 and the note field held still, so
// that only the keys change the field.
std::unique_ptr<TestRig> standing_on_2() {
  // Seeded draws keep the beat supplied with numbers in the test that switches TimerGioco back on,
  // without a script of draws.
  auto rig = TestRig::created(TestRig::Draws::Seeded, 7);
  testing::start_play(*rig);
  rig->d().TimerGioco.set_enabled(false);
  // This comes after the intro, so the first played() of a test reports only sounds caused by its
  // keys.
  testing::number_the_samples(*rig);
  return rig;
}

TEST(Strike, ANoteInRow4OfTheDogsLaneIsKnockedAwayAndScores) {
  struct Case {
    const char* label;
    // 0 stands for no note; otherwise it is the lane that gets a note in row 4.
    int note_lane;
    const char* sound;
    int score;
  } cases[] = {
      {"a note in front of the dog is a hit", 2, "2", 1},
      {"a note in row 4 of another lane is a swing", 3, "1", 0},
      {"no note at all is a swing", 0, "1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = standing_on_2();
    Device& d = rig->d();
    if (c.note_lane != 0) d.show(d.NoteCells[c.note_lane][4]);
    d.FormKeyDown(kControl);
    const bool hit = c.score > 0;
    EXPECT_EQ(played(*rig), c.sound);
    EXPECT_EQ(d.Score, c.score);
    EXPECT_EQ(testing::digit(d, 4), c.score) << "the score is drawn";
    EXPECT_FALSE(d.visible(Puls_Hit));
    // A swing uses up the arm just as a hit does.
    EXPECT_FALSE(d.HitArmed);
    EXPECT_EQ(dog(d), "2Hdown+2down");
    if (c.note_lane != 0) {
      EXPECT_EQ(d.visible(d.NoteCells[c.note_lane][4]), !hit);
    }
    EXPECT_EQ(d.visible(d.KnockedNotes[2].Down1), hit);
    EXPECT_EQ(d.TimerNoteOut.enabled(), hit);

    // 149 ms and then 1 more show that the hammer returns at 150 ms and not earlier.
    rig->timers.advance(149);
    EXPECT_EQ(dog(d), "2Hdown+2down");
    rig->timers.advance(1);
    EXPECT_EQ(dog(d), "2Hup+2down") << "the hammer is back up after 150 ms";
    EXPECT_FALSE(d.TimerHammer.enabled());
  }
}

TEST(Strike, TheKnockedNoteShowsTwoPicturesFor350msEach) {
  auto rig = standing_on_2();
  Device& d = rig->d();
  const KnockedNote& k = d.KnockedNotes[2];
  d.show(d.KnockedNotes[4].Down2);  // left over from an earlier knock, hidden by the first step
  d.show(d.NoteCells[2][4]);
  d.FormKeyDown(kControl);
  struct At {
    int wait;
    bool down1, down2;
  } steps[] = {{349, true, false}, {1, false, true}, {349, false, true}, {1, false, false}, {1000, false, false}};
  // The waits add up, so the looks fall at 349, 350, 699, 700 and 1700 ms after the strike: Down1
  // gives way to Down2 at 350 and Down2 goes at 700.
  for (const At& s : steps) {
    rig->timers.advance(s.wait);
    EXPECT_EQ(d.visible(k.Down1), s.down1) << rig->timers.now();
    EXPECT_EQ(d.visible(k.Down2), s.down2) << rig->timers.now();
  }
  EXPECT_FALSE(d.visible(d.KnockedNotes[4].Down2));
  EXPECT_FALSE(d.TimerNoteOut.enabled());
  // The step has moved past both pictures, and with the timer off it stays there.
  EXPECT_EQ(d.NoteOutStep, 3);
}

// A second hit restarts the full 350 ms; when it is in another lane, the first
// lane's Down1 is left on the screen.
TEST(Strike, ASecondHitRestartsTheKnockedNoteForItsOwnLane) {
  auto rig = standing_on_2();
  Device& d = rig->d();
  // The second hit has to come while the first note still shows Down1. After a 600 ms jump that
  // note would have changed to Down2 long before, at 350 ms.
  d.TimerJump.set_interval(100);
  d.show(d.NoteCells[2][4]);
  d.show(d.NoteCells[3][4]);
  d.FormKeyDown(kControl);
  d.FormKeyUp(kControl);
  d.FormKeyDown(kRight);
  rig->timers.advance(100);
  ASSERT_EQ(d.ZampoPos, 3);
  d.FormKeyDown(kControl);
  ASSERT_EQ(d.Score, 2);
  // This is 100 + 349 = 449 ms after the first hit. Had the timer not restarted, its step at 350
  // ms would already have replaced Down1.
  rig->timers.advance(349);
  EXPECT_TRUE(d.visible(d.KnockedNotes[3].Down1)) << "not 350 ms after the first hit";
  rig->timers.advance(1);
  EXPECT_TRUE(d.visible(d.KnockedNotes[3].Down2));
  EXPECT_FALSE(d.visible(d.KnockedNotes[3].Down1));
  rig->timers.advance(1000);
  EXPECT_FALSE(d.visible(d.KnockedNotes[3].Down2));
  EXPECT_TRUE(d.visible(d.KnockedNotes[2].Down1)) << "the first lane's picture stays";
  EXPECT_FALSE(d.visible(d.KnockedNotes[2].Down2));
}

TEST(Move, OnePlatformOverInOneJumpInterval) {
  struct Case {
    int key;
    // A picture in the air carries the number of the platform to its left, so a jump from 2 shows
    // 1up to the left and 2up to the right.
    const char* in_air;
    int lands_on;
    const char* landed;
    bool left;
  } cases[] = {
      {kLeft, "1up", 1, "1Hup+1down", true},
      {kRight, "2up", 3, "3Hup+3down", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto rig = standing_on_2();
    Device& d = rig->d();
    // Disarmed by hand, so that the arm found after the landing can only come from the landing.
    d.HitArmed = false;
    d.FormKeyDown(c.key);
    EXPECT_EQ(played(*rig), "5");
    EXPECT_EQ(dog(d), c.in_air);
    EXPECT_FALSE(d.ControlsEnabled);
    EXPECT_EQ(d.JumpLeft, c.left);
    rig->timers.advance(599);
    EXPECT_EQ(dog(d), c.in_air);
    rig->timers.advance(1);
    EXPECT_EQ(dog(d), c.landed);
    EXPECT_EQ(d.ZampoPos, c.lands_on);
    EXPECT_TRUE(d.ControlsEnabled);
    EXPECT_TRUE(d.HitArmed) << "a landing re-arms the strike";
    EXPECT_FALSE(d.TimerJump.enabled());
  }
}

TEST(Move, KeysInMidAirAreDroppedAndCtrlKeepsItsArm) {
  auto rig = standing_on_2();
  Device& d = rig->d();
  d.FormKeyDown(kRight);
  d.show(d.NoteCells[2][4]);
  // With a note in both the lane left and the lane ahead, a strike let through in mid-air would
  // score whichever lane it was taken for.
  d.show(d.NoteCells[3][4]);
  rig->timers.advance(300);
  // Empties the list of the jump's own sound, so that the next call hears only the dropped keys.
  played(*rig);
  for (int key : {kRight, kLeft, kControl}) d.FormKeyDown(key);
  EXPECT_EQ(played(*rig), "");
  EXPECT_TRUE(d.HitArmed);
  // The button face follows CTRL even when the strike itself is dropped.
  EXPECT_FALSE(d.visible(Puls_Hit));
  EXPECT_EQ(d.Score, 0);
  rig->timers.advance(300);
  // The keys were dropped and not saved up: the dog lands on 3 and does not go on to 4 or back to
  // 2.
  EXPECT_EQ(d.ZampoPos, 3);
  EXPECT_EQ(dog(d), "3Hup+3down");
}

TEST(Move, StartedWithTheHammerDownDropsItsReturn) {
  auto rig = standing_on_2();
  Device& d = rig->d();
  d.FormKeyDown(kControl);
  // The hammer's return is still due 100 ms later, when the dog is in the air. Unless the move
  // cancelled it, it would draw the standing dog over the jump.
  rig->timers.advance(50);
  d.FormKeyDown(kLeft);
  EXPECT_FALSE(d.TimerHammer.enabled());
  EXPECT_EQ(dog(d), "1up");
  rig->timers.advance(600);
  EXPECT_EQ(dog(d), "1Hup+1down");
}

// A held arrow: auto-repeats every 33 ms; those in mid-air are dropped, the
// first after each landing moves on, and the one at the end steps off.
TEST(Move, AHeldArrowWalksOnAndOffTheEnd) {
  struct Case {
    int key;
    int last_platform;
    const char* beyond;
    int jumps;
  } cases[] = {{kLeft, 1, "0up", 1}, {kRight, 4, "4up", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto rig = standing_on_2();
    Device& d = rig->d();
    // The beat runs again here, so that finding it stopped below says something about the step
    // off.
    d.TimerGioco.set_enabled(true);
    int repeats = 0;
    // The first jump lands at 600 ms, between the repeats at 594 and 627, so the one at 627 makes
    // the next move: off the end to the left, on to 4 to the right. The limit of 200 repeats keeps
    // the test from hanging if the dog never steps off.
    while (!d.TimerMissJump.enabled() && repeats < 200) {
      d.FormKeyDown(c.key);
      rig->timers.advance(33);
      ++repeats;
    }
    ASSERT_TRUE(d.TimerMissJump.enabled());
    EXPECT_EQ(testing::times(played(*rig), "5"), c.jumps) << "no jump sample for the step off";
    EXPECT_EQ(d.ZampoPos, c.last_platform);
    EXPECT_EQ(dog(d), c.beyond);
    // The loop lets 33 ms pass after the step off, less than the 100 ms the fall waits first, so
    // its first step is still due.
    EXPECT_EQ(d.SceneStep, 1);
    EXPECT_EQ(d.TimerMissJump.interval(), 100u);
    EXPECT_EQ(d.JumpLeft, c.key == kLeft);
    EXPECT_FALSE(d.ControlsEnabled);
    EXPECT_FALSE(d.TimerGioco.enabled());
    EXPECT_FALSE(d.TimerCincio.enabled());
  }
}

TEST(Move, SteppingOffStopsAKnockedNoteWithItsPictureOnScreen) {
  auto rig = standing_on_2();
  Device& d = rig->d();
  d.FormKeyDown(kRight);
  rig->timers.advance(600);
  d.FormKeyDown(kRight);
  rig->timers.advance(600);
  ASSERT_EQ(d.ZampoPos, 4);
  d.show(d.NoteCells[4][4]);
  d.FormKeyDown(kControl);
  // After 100 ms both the hammer's 150 ms and the knocked note's 350 ms are still running, so the
  // step off has two timers to stop.
  rig->timers.advance(100);
  d.FormKeyDown(kRight);
  EXPECT_EQ(dog(d), "4up");
  EXPECT_FALSE(d.TimerNoteOut.enabled());
  EXPECT_FALSE(d.TimerHammer.enabled());
  EXPECT_TRUE(d.TimerMissJump.enabled());
  d.TimerMissJump.set_enabled(false);  // the fall itself is not looked at here
  rig->timers.advance(2000);
  EXPECT_TRUE(d.visible(d.KnockedNotes[4].Down1));
}

// CTRL held: auto-repeats strike again only once something re-arms the strike.
TEST(HeldCtrl, StrikesAgainOnlyWhenRearmed) {
  auto rig = standing_on_2();
  Device& d = rig->d();
  d.FormKeyDown(kControl);
  EXPECT_EQ(played(*rig), "1");
  for (int i = 0; i < 10; ++i) {
    rig->timers.advance(33);
    d.FormKeyDown(kControl);
  }
  EXPECT_EQ(played(*rig), "") << "repeats do not strike";

  // No key up comes in between, so the landing is the only thing that can re-arm the strike. The
  // two key downs after it give a single sound, as the first uses up the arm again.
  d.FormKeyDown(kRight);  // CTRL still held: the landing re-arms it
  EXPECT_EQ(played(*rig), "5");
  rig->timers.advance(600);
  d.FormKeyDown(kControl);
  d.FormKeyDown(kControl);
  EXPECT_EQ(played(*rig), "1");

  d.FormKeyUp(kControl);
  EXPECT_TRUE(d.visible(Puls_Hit));
  // Longer than the hammer's 150 ms, so the next strike starts with the hammer up.
  rig->timers.advance(200);
  d.FormKeyDown(kControl);
  EXPECT_EQ(played(*rig), "1");
}

// As when controls come back without a re-arm: a CTRL pressed meanwhile has not used it up.
TEST(HeldCtrl, APressWhileControlsAreOffKeepsTheArm) {
  auto rig = standing_on_2();
  Device& d = rig->d();
  d.ControlsEnabled = false;
  d.FormKeyDown(kControl);
  EXPECT_EQ(played(*rig), "");
  EXPECT_TRUE(d.HitArmed);
  EXPECT_EQ(dog(d), "2Hup+2down");
  d.ControlsEnabled = true;
  d.FormKeyDown(kControl);
  EXPECT_EQ(played(*rig), "1");
}

TEST(Keys, TheHitFaceFollowsCtrlInAnyState) {
  auto rig = TestRig::created();
  Device& d = rig->d();
  ASSERT_FALSE(d.GameRunning);
  // Shown first, so that the key down has something to hide.
  d.show(Puls_Hit);
  d.FormKeyDown(kControl);
  EXPECT_FALSE(d.visible(Puls_Hit));
  d.FormKeyUp(kControl);
  EXPECT_TRUE(d.visible(Puls_Hit));
  EXPECT_TRUE(d.HitArmed);
}

// What a key could change: each element's visibility, which timers run, and four values of the
// device. Timer intervals and JumpLeft are not part of it, so a test that cares about them must
// check them itself.
struct Snapshot {
  std::vector<bool> visible;
  std::vector<bool> running;
  int pos, score;
  bool controls, armed;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(Device& d) {
  Snapshot s{{}, {}, d.ZampoPos, d.Score, d.ControlsEnabled, d.HitArmed};
  for (int i = 0; i < ElementCount; ++i) s.visible.push_back(d.visible(static_cast<ElementId>(i)));
  for (GameTimer* t : d.timers()) s.running.push_back(t->enabled());
  return s;
}

TEST(Keys, OnlyCtrlAndTheSideArrowsAct) {
  for (int key : {16, 18, 38, 40, 32, 13, 65, 0, 162}) {
    SCOPED_TRACE(key);
    auto rig = standing_on_2();
    Device& d = rig->d();
    // The note and the hidden button face are bait: a key taken for CTRL would score on its way
    // down or bring the face back on its way up. Both must be in place before the snapshot is
    // taken.
    d.show(d.NoteCells[2][4]);
    d.hide(Puls_Hit);
    const Snapshot before = snapshot(d);
    d.FormKeyDown(key);
    d.FormKeyUp(key);
    EXPECT_TRUE(snapshot(d) == before);
    EXPECT_EQ(played(*rig), "");
  }
}

TEST(Keys, AnArrowKeyUpDoesNothing) {
  auto rig = standing_on_2();
  Device& d = rig->d();
  // Starting disarmed would reveal an arrow key up that re-arms the strike as CTRL's does.
  d.HitArmed = false;
  const Snapshot before = snapshot(d);
  d.FormKeyUp(kLeft);
  d.FormKeyUp(kRight);
  EXPECT_TRUE(snapshot(d) == before);
}

}  // namespace
}  // namespace zampo
