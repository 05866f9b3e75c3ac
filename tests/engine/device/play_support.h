#pragma once
// Helpers for tests that play: start a game through the device's buttons and
// read or set the note field.
#include <cstdint>
#include <set>
#include <string>

#include "fakes.h"

namespace zampo::testing {

// From the release of Game A or Game B to the start of play.
constexpr std::uint64_t kIntroMs = 6671;

// Opens the lid and presses and releases the game button.
template <class Rig>
void release_game_button(Rig& rig, ElementId button) {
  Device& d = rig.d();
  d.mouse_up(Sh_Open, MouseButton::Left, {}, 1, 1);
  d.mouse_down(button, MouseButton::Left, ShiftState{.left = true}, 1, 1);
  d.mouse_up(button, MouseButton::Left, {}, 1, 1);
}

// Plays the intro to its end: the dog stands on platform 2 and the first beat
// is one TimerGioco interval away.
template <class Rig>
void start_play(Rig& rig, ElementId button = Puls_GameA) {
  release_game_button(rig, button);
  rig.timers.advance(kIntroMs);
}

// Sound on, with every sample a handle of its own: Hammer1 1, Hammer2 2,
// Jingle1 3, Jingle2 4, Jump 5, and note n of the 28 the handle 100 + n.
inline void number_the_samples(TestRig& rig) {
  SoundService& s = rig.sound;
  s.SoundEnabled = true;
  s.SampleHammer1 = 1;
  s.SampleHammer2 = 2;
  s.SampleJingle1 = 3;
  s.SampleJingle2 = 4;
  s.SampleJump = 5;
  for (int n = 1; n <= 28; ++n) s.NoteSamples[n] = 100 + n;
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

// The dog's pictures on screen, by element name.
inline std::set<std::string> dog(const Device& d) {
  std::set<std::string> out;
  for (int i = 0; i < ElementCount; ++i) {
    const std::string name = kElements[i].name;
    if (name.rfind("Im_Zampo", 0) == 0 && d.visible(static_cast<ElementId>(i))) out.insert(name);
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
