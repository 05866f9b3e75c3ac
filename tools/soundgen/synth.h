#pragma once

#include <cstdint>
#include <vector>

#include "tune.h"

namespace soundgen {

inline constexpr int kSampleRate = 22050;

// Renders a tune as a band-limited pulse wave, the voice of a small piezo buzzer, then makes it ready to
// play: no DC, short fades at both ends, the peak at the tune's level. Same tune, same samples.
std::vector<std::int16_t> render(const Tune& tune);

}  // namespace soundgen
