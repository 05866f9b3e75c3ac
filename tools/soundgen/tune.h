#pragma once

#include <istream>
#include <string>
#include <vector>

namespace soundgen {

// How a note sounds; changed by the setting lines of a tune file and kept by every note after them.
struct Voice {
  double duty = 0.5;         // pulse width as a part of the period, (0, 0.5]
  double gate = 0.85;        // part of a note's slot that sounds; the rest is silence
  double attack_ms = 3;      // rise from silence
  double release_ms = 10;    // fall to silence at the end of the sounding part
  double decay_ms = 0;       // time constant of the fall towards the sustain level; 0 keeps the level
  double sustain = 1;        // level the decay falls towards
  double vibrato_hz = 0;     // rate of the pitch wobble
  double vibrato_cents = 0;  // depth of the pitch wobble
  double noise = 0;          // level of hiss mixed into the tone, against the tone's 1
  double noise_hz = 2000;    // the hiss is softened above this frequency
};

// One sounding note; a glide when the two frequencies differ.
struct Tone {
  double start_s = 0;
  double slot_s = 0;  // time until the next note starts
  double from_hz = 0;
  double to_hz = 0;
  Voice voice;
};

struct Tune {
  std::vector<Tone> tones;
  double length_s = 0;
  double peak_dbfs = -3;
};

// Reads a melody: setting lines ("tempo 150", "duty 0.25", ...) and "play" lines of notes such as
// "C5:8", "F#5:4.", "r:16", "C5~C6:90ms" (a glide) and groups "[ A6:32 E6:32 ]*4".
// Throws std::runtime_error naming the source and line on any mistake.
Tune read_tune(std::istream& in, const std::string& source);

// Reads note banks: setting lines, "length <duration>" and "bank" lines of four note names,
// and returns one single-note tune per name, in file order.
std::vector<Tune> read_banks(std::istream& in, const std::string& source);

}  // namespace soundgen
