#pragma once

#include <string_view>

namespace soundgen {

// Frequency in Hz of a note name such as "A4", "F#5" or "Bb3" (equal temperament, A4 = 440 Hz).
// Throws std::invalid_argument when the name is not a note.
double note_frequency(std::string_view name);

}  // namespace soundgen
