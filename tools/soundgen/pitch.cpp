/*
 * Reads a letter, an optional sharp or flat and one octave digit into a semitone number, then
 * scales from A4.
 */
#include "pitch.h"

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

namespace soundgen {

double note_frequency(std::string_view name) {
  auto fail = [&] { throw std::invalid_argument("not a note: '" + std::string(name) + "'"); };
  if (name.size() < 2) fail();
  // Semitones of the natural notes above C.
  static constexpr int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') fail();
  int semitone = kNatural[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // Exactly one digit must remain, so "A#" and "A10" both fail.
  if (i >= name.size() || i + 1 < name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) fail();
  const int octave = name[i] - '0';
  // Bb3 gives 12 * 4 + 10 = 58, eleven semitones below A4 at 69: about 233.1 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace soundgen
