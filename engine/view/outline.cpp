/*
 * Flood-fills the dark pixels joined to the picture's border, using an explicit stack instead of
 * recursion.
 */
#include "view/outline.h"

namespace zampo {

std::vector<std::uint8_t> outside_device(const std::vector<std::uint8_t>& grey, int width, int height) {
  std::vector<std::uint8_t> outside(static_cast<std::size_t>(width) * height, 0);
  // With too few grey values nothing is marked, so the whole picture counts as device.
  if (grey.size() < outside.size()) return outside;
  std::vector<int> todo;
  const auto visit = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    // Marking happens before the push, so a pixel enters the stack at most once and the flood
    // ends.
    if (outside[i] || grey[i] >= kShellLightness) return;
    outside[i] = 1;
    todo.push_back(static_cast<int>(i));
  };
  // Flood the backdrop in from the border.
  for (int x = 0; x < width; ++x) visit(x, 0), visit(x, height - 1);
  for (int y = 0; y < height; ++y) visit(0, y), visit(width - 1, y);
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    const int x = i % width, y = i / width;
    if (x > 0) visit(x - 1, y);
    if (x + 1 < width) visit(x + 1, y);
    if (y > 0) visit(x, y - 1);
    if (y + 1 < height) visit(x, y + 1);
  }
  return outside;
}

}  // namespace zampo
