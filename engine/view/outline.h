#pragma once
// The shape of the device in its photograph: everything but the dark backdrop
// reachable from the photograph's edge. The soft shadow lies on the backdrop
// and is left out with it; a dark part inside the device (the screen, a key)
// is not reached and stays the device's. Both front ends show only this shape.

#include <cstdint>
#include <vector>

namespace zampo {

// The backdrop and the shadow on it are dark; the shell's edge, even on its
// shaded side, is much lighter (grey levels 0..255, as 11 R + 16 G + 5 B over 32).
inline constexpr int kShellLightness = 150;

inline constexpr int grey_level(int r, int g, int b) { return (r * 11 + g * 16 + b * 5) / 32; }

// For each pixel of a width x height picture, row by row, whether it lies
// outside the device; grey gives the grey level of each pixel.
std::vector<std::uint8_t> outside_device(const std::vector<std::uint8_t>& grey, int width, int height);

}  // namespace zampo
