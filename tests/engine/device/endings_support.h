#pragma once
// Helpers for the tests of the pauses, misses and game over: the sequences
// begun the way a game begins them, by arrow keys, scoring hits and the
// note-field beat on the virtual clock, and the sounds they play.

#include <algorithm>
#include <string>
#include <vector>

#include "play_support.h"

namespace zampo::testing::endings {

using namespace testing;

// Distinct handles for the samples these sequences play, with sound on.
inline void enable_sound(TestRig& rig) {
  SoundService& s = rig.sound;
  s.SoundEnabled = true;
  s.SampleChance = 201;
  s.SampleMiss1 = 207;
  s.SampleMiss2 = 208;
  s.SampleOver = 209;
}
inline std::string played(SampleHandle h) {
  return "Play " + std::to_string(sound_constants::kFreeChannel) + " " + std::to_string(h);
}
inline std::string stopped_all() { return "Stop " + std::to_string(sound_constants::kAllChannels); }
inline int count(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// While it lives, the beats draw 0: below every spawn threshold, so a beat
// places a note only on an empty field. The test's own script must be empty.
class QuietBeats {
 public:
  explicit QuietBeats(TestRig& rig) : draws_(rig.random.draws) {
    EXPECT_TRUE(draws_.empty()) << "scripted draws would go to the beats on the way";
    draws_.assign(64, 0);
  }
  ~QuietBeats() { draws_.clear(); }
  QuietBeats(const QuietBeats&) = delete;
  QuietBeats& operator=(const QuietBeats&) = delete;

 private:
  std::deque<int>& draws_;
};

// Walks the dog with the arrow key, one landing at a time, to platform p.
inline void walk_to(TestRig& rig, int p) {
  Device& d = rig.d();
  QuietBeats quiet(rig);
  for (int jumps = 0; d.ZampoPos != p; ++jumps) {
    ASSERT_LT(jumps, 3) << "the dog does not reach platform " << p;
    const int key = p < d.ZampoPos ? keys::kLeft : keys::kRight;
    d.FormKeyDown(key);
    d.FormKeyUp(key);
    run_until(rig, [&] { return d.ControlsEnabled; });
  }
}

// Walks the dog to the end of the row and presses the arrow once more: he
// steps off, and the fall has just begun.
inline void step_off(TestRig& rig, bool left) {
  Device& d = rig.d();
  walk_to(rig, left ? 1 : 4);
  const int key = left ? keys::kLeft : keys::kRight;
  d.FormKeyDown(key);
  d.FormKeyUp(key);
  EXPECT_TRUE(d.TimerMissJump.enabled()) << "the dog did not step off";
}

// A note is put in row 4 of lane and the beats run until one lifts it into the
// top row: its bird has just woken and the dog has just begun to walk off.
inline void note_reaches_top(TestRig& rig, int lane) {
  Device& d = rig.d();
  QuietBeats quiet(rig);
  d.show(d.NoteCells[lane][4]);
  run_until(rig, [&] { return d.TimerMissNoteCincio.enabled(); });
  EXPECT_EQ(d.SceneStep, lane) << "another lane reached the top first";
}

// Scores to the next hundred from one below it: the hit completes the hundred
// and the scene or the miss-clearing blink has just begun. CTRL stays held.
inline void hundred_mark(TestRig& rig, int hundred) {
  Device& d = rig.d();
  d.Score = hundred - 1;
  d.show(d.NoteCells[d.ZampoPos][4]);
  d.FormKeyDown(keys::kControl);
  EXPECT_EQ(d.Score, hundred);
  EXPECT_FALSE(d.ControlsEnabled) << "the hit did not reach a hundred mark";
}

// A game's third miss has just been counted (by a fall off the left end): the
// game is counted out and TimerOver runs.
inline void counted_out(TestRig& rig) {
  Device& d = rig.d();
  d.MissCount = 2;
  step_off(rig, true);
  run_until(rig, [&] { return d.TimerOver.enabled(); });
}

}  // namespace zampo::testing::endings
