#pragma once
// Helpers for the tests of the pauses, misses and game over: a game started on
// the virtual clock, the sequences begun as the play routines begin them, a
// seeded random source, and short readings of the screen.

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "fakes.h"
#include "play_support.h"

namespace zampo::testing::endings {

using testing::kIntroMs;
using testing::start_play;

inline void press(Device& d, ElementId button) {
  d.mouse_down(button, MouseButton::Left, ShiftState{.left = true}, 1, 1);
}
inline void release(Device& d, ElementId button) { d.mouse_up(button, MouseButton::Left, {}, 1, 1); }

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

// The visible names of a family of elements without their prefix, sorted and
// joined by '+'; "" when none shows.
inline std::string shown_with_prefix(const Device& d, const std::string& prefix) {
  std::set<std::string> names;
  for (int i = 0; i < ElementCount; ++i) {
    const std::string name = kElements[i].name;
    if (name.rfind(prefix, 0) == 0 && d.visible(static_cast<ElementId>(i))) names.insert(name.substr(prefix.size()));
  }
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : "+") + n;
  return out;
}
inline std::string dog(const Device& d) { return shown_with_prefix(d, "Im_Zampo"); }
inline std::string miss_marks(const Device& d) { return shown_with_prefix(d, "Im_Miss"); }

// One bird: "asleep" or "awake" (or both, or neither) and its sleep marks.
inline std::string bird(const Device& d, int b) {
  const auto& c = d.CincioBirds[b];
  std::string s = std::string(d.visible(c.Asleep) ? "asleep" : "") + (d.visible(c.Awake) ? "awake" : "");
  for (ElementId z : {c.Z1, c.Z2, c.Z3}) s += d.visible(z) ? "+z" : "";
  return s;
}

// --- the sequences, begun the way the play routines begin them ------------

// The dog steps off platform 1 to the left or platform 4 to the right.
inline void step_off(Device& d, bool left) {
  d.TimerHammer.set_enabled(false);
  d.ControlsEnabled = false;
  d.NascondiZampoGiu(d.ZampoPos);
  d.JumpLeft = left;
  d.BloccaTimers();
  d.show(left ? Im_Zampo0up : Im_Zampo4up);
  d.SceneStep = 1;
  d.TimerMissJump.set_interval(100);
  d.TimerMissJump.set_enabled(true);
}

// A note stands in the top row of lane: its bird wakes and the dog walks off.
inline void note_reaches_top(Device& d, int lane) {
  d.show(d.NoteCells[lane][5]);
  d.SceneStep = lane;
  d.ControlsEnabled = false;
  d.BloccaTimers();
  d.MissCincioStep = 1;
  d.TimerMissNoteCincio.set_interval(200);
  d.TimerMissNoteCincio.set_enabled(true);
  d.MissZampoState = 1;
  d.TimerMissNoteZampo.set_interval(1);
  d.TimerMissNoteZampo.set_enabled(true);
}

// A hundred mark with a bonus: the scene and the blinking score digits.
inline void hundred_mark_bonus(Device& d) {
  d.ControlsEnabled = false;
  d.BloccaTimers();
  d.BonusStep = 0;
  d.TimerBonus.set_interval(1);
  d.TimerBonus.set_enabled(true);
  d.BlinkMode = BlinkScoreDigits;
  d.TimerBlink.set_interval(450);
  d.TimerBlink.set_enabled(true);
}

// A hundred mark that clears the misses instead.
inline void hundred_mark_miss_clear(Device& d, SoundService& sound) {
  d.ControlsEnabled = false;
  d.BloccaTimers();
  d.MissClearBlinks = 1;
  d.BlinkMode = BlinkMissClear;
  sound.Silenzio();
  d.TimerBlink.set_interval(1);
  d.TimerBlink.set_enabled(true);
}

// --- a device whose random draws come from a seeded generator ---------------

// Uniform draws from a seeded generator; records every bound asked for.
class SeededDraws : public Random {
 public:
  explicit SeededDraws(std::uint32_t seed) : gen_(seed) {}
  std::set<int> bounds;
  int draws = 0;
  void reseed() override {}
  int draw(int n) override {
    bounds.insert(n);
    ++draws;
    return std::uniform_int_distribution<int>(0, n - 1)(gen_);
  }

 private:
  std::mt19937 gen_;
};

struct SeededRig {
  VirtualTimerHost timers;
  FixedClock clock;
  SeededDraws random;
  RecordingSoundLibrary sound_library;
  SoundService sound{sound_library};
  MemorySettings settings;
  FakeWindow window;
  std::unique_ptr<Device> device;

  explicit SeededRig(std::uint32_t seed) : random(seed) {
    device = std::make_unique<Device>(DeviceServices{timers, clock, random, sound, settings, window});
    device->FormCreate();
  }
  Device& d() { return *device; }
};

}  // namespace zampo::testing::endings
