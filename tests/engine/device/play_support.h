#pragma once
// Helpers for tests that play: start a game through the device's buttons,
// score through real hits, run the clock until something happens, and read or
// set the screen in short forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "device/intro_steps.h"
#include "fakes.h"

namespace zampo::testing {

// From the release of Game A or Game B to the start of play.
constexpr std::uint64_t kIntroMs = intro::kDurationMs;

// A left click on a device button, in two halves.
inline void press(Device& d, ElementId button) {
  d.mouse_down(button, MouseButton::Left, ShiftState{.left = true}, 1, 1);
}
inline void release(Device& d, ElementId button) { d.mouse_up(button, MouseButton::Left, {}, 1, 1); }

// Opens the lid and presses and releases the game button.
template <class Rig>
void release_game_button(Rig& rig, ElementId button) {
  Device& d = rig.d();
  release(d, Sh_Open);
  press(d, button);
  release(d, button);
}

// Plays the intro to its end: the dog stands on platform 2 and the first beat
// is one TimerGioco interval away.
template <class Rig>
void start_play(Rig& rig, ElementId button = Puls_GameA) {
  release_game_button(rig, button);
  rig.timers.advance(kIntroMs);
}

// Runs the timers one tick at a time until done() holds; fails the test when
// the timers stop or a minute of virtual time passes first.
template <class Rig, class Done>
void run_until(Rig& rig, Done done) {
  const std::uint64_t give_up = rig.timers.now() + 60000;
  while (!done()) {
    if (rig.timers.now() > give_up || !rig.timers.step()) {
      ADD_FAILURE() << "what the test waits for never happened";
      return;
    }
  }
}

// A note in row 4 in front of the dog, then CTRL down and up.
inline void scoring_hit(Device& d) {
  d.show(d.NoteCells[d.ZampoPos][4]);
  d.FormKeyDown(keys::kControl);
  d.FormKeyUp(keys::kControl);
}

// Sound on, with every sample a handle of its own: Hammer1 1, Hammer2 2,
// Jingle1 3, Jingle2 4, Jump 5, and note n the handle 100 + n.
inline void number_the_samples(TestRig& rig) {
  SoundService& s = rig.sound;
  s.SoundEnabled = true;
  s.SampleHammer1 = 1;
  s.SampleHammer2 = 2;
  s.SampleJingle1 = 3;
  s.SampleJingle2 = 4;
  s.SampleJump = 5;
  for (std::size_t n = 1; n < s.NoteSamples.size(); ++n) s.NoteSamples[n] = 100 + static_cast<SampleHandle>(n);
}

// The sounds since the last call: the handles played and "stop" for a
// silence, as "h h stop h".
inline std::string played(TestRig& rig) {
  std::string out;
  for (const std::string& call : rig.sound_library.calls) {
    const bool play = call.rfind("Play ", 0) == 0;
    if (!play && call.rfind("Stop ", 0) != 0) continue;
    if (!out.empty()) out += ' ';
    out += play ? call.substr(call.rfind(' ') + 1) : "stop";
  }
  rig.sound_library.calls.clear();
  return out;
}

// How often handle h is among the sounds that played() returned.
inline int times(const std::string& sounds, const std::string& h) {
  int n = 0;
  std::size_t at = 0;
  const std::string padded = " " + sounds + " ";
  while ((at = padded.find(" " + h + " ", at)) != std::string::npos) {
    ++n;
    at += h.size() + 1;
  }
  return n;
}

// The field as four strings of five marks, rows 1..5, '#' for a note: "#.#.. ....." ...
inline std::string field(const Device& d) {
  std::string out;
  for (int lane = 1; lane <= 4; ++lane) {
    if (lane > 1) out += ' ';
    for (int row = 1; row <= 5; ++row) out += d.visible(d.NoteCells[lane][row]) ? '#' : '.';
  }
  return out;
}

// Sets the field from the same form field() reads.
inline void set_field(Device& d, const std::string& marks) {
  for (int lane = 1; lane <= 4; ++lane) {
    for (int row = 1; row <= 5; ++row) {
      d.display().set_visible(d.NoteCells[lane][row], marks.at((lane - 1) * 6 + row - 1) == '#');
    }
  }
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
// The dog's pictures on screen, as "2Hup+2down".
inline std::string dog(const Device& d) { return shown_with_prefix(d, "Im_Zampo"); }
inline std::string miss_marks(const Device& d) { return shown_with_prefix(d, "Im_Miss"); }

// One bird: "asleep" or "awake" (or both, or neither) and its sleep marks.
inline std::string bird(const Device& d, int b) {
  const auto& c = d.CincioBirds[b];
  std::string s = std::string(d.visible(c.Asleep) ? "asleep" : "") + (d.visible(c.Awake) ? "awake" : "");
  for (ElementId z : {c.Z1, c.Z2, c.Z3}) s += d.visible(z) ? "+z" : "";
  return s;
}

// The pianist's hands on screen, by their number 1..3.
inline std::set<int> hands_shown(const Device& d) {
  std::set<int> out;
  for (int k = 1; k <= 3; ++k) {
    if (d.visible(d.PianoHands[k])) out.insert(k);
  }
  return out;
}

// The figures of the piano scene on screen, by element name.
inline constexpr ElementId kSceneElements[] = {Im_Piano1, Im_Piano2,   Im_Crash,    Im_Tastino1, Im_Tastino2,
                                               Im_Pirra1, Im_Pirra1z1, Im_Pirra1z2, Im_Pirra2,   Im_Pirra3};
inline std::set<std::string> scene_shown(const Device& d) {
  std::set<std::string> out;
  for (ElementId e : kSceneElements) {
    if (d.visible(e)) out.insert(element_info(e).name);
  }
  return out;
}

// The names of the timers that run.
inline std::set<std::string> running(Device& d) {
  std::set<std::string> out;
  for (GameTimer* t : d.timers()) {
    if (t->enabled()) out.insert(t->name());
  }
  return out;
}

// The digit a slot shows, or -1 when it shows no digit picture.
inline int digit(const Device& d, int slot) {
  for (int n = 0; n <= 9; ++n) {
    if (d.display().picture(d.DigitSlots[slot]) == d.display().picture(d.DigitImages[n])) return n;
  }
  return -1;
}

}  // namespace zampo::testing
