#include "view/fit.h"

#include <algorithm>
#include <cstdint>

#include "product/product.h"

namespace zampo {

bool ShownSize::whole() const { return width == kDeviceWidth * zoom && height == kDeviceHeight * zoom; }

ShownSize whole_zoom_size(int zoom) {
  zoom = std::max(1, zoom);
  return {kDeviceWidth * zoom, kDeviceHeight * zoom, zoom};
}

ShownSize fitted_size(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  const std::int64_t w = kDeviceWidth;
  const std::int64_t h = kDeviceHeight;
  ShownSize size;
  // Whichever side the area limits is taken whole; the other is rounded down so it never overflows.
  if (width * h <= height * w) {
    size.width = width;
    size.height = static_cast<int>(std::max<std::int64_t>(1, width * h / w));
  } else {
    size.height = height;
    size.width = static_cast<int>(std::max<std::int64_t>(1, height * w / h));
  }
  const auto up = [](int shown, int device) { return (shown + device - 1) / device; };
  size.zoom = std::max({1, up(size.width, kDeviceWidth), up(size.height, kDeviceHeight)});
  return size;
}

namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int device_position(int shown, int device_length, int shown_length) {
  return static_cast<int>(floor_div((2 * static_cast<std::int64_t>(shown) + 1) * device_length, 2 * shown_length));
}

int first_shown(int device, int device_length, int shown_length) {
  // The least v with (2v + 1) x device_length >= 2 x device x shown_length.
  const std::int64_t a = 2 * static_cast<std::int64_t>(device) * shown_length - device_length;
  return static_cast<int>(-floor_div(-a, 2 * static_cast<std::int64_t>(device_length)));
}

Span shown_span(int device_first, int device_end, int device_length, int shown_length) {
  device_first = std::clamp(device_first, 0, device_length);
  device_end = std::clamp(device_end, device_first, device_length);
  // A shown pixel is reached when its footprint meets the change; the footprint of
  // shown pixel i is [i, i + 1) x device_length / shown_length.
  const std::int64_t d = device_length;
  const std::int64_t s = shown_length;
  const int first = static_cast<int>(device_first * s / d);
  const int end = static_cast<int>((device_end * s + d - 1) / d);
  return {std::clamp(first, 0, shown_length), std::clamp(end, 0, shown_length)};
}

SharpAxis sharp_axis(int device_length, int shown_length, int zoom) {
  SharpAxis axis;
  // In units of 1 / shown_length of a repeated pixel: shown pixel i covers
  // [i, i + 1) x repeated, device pixel p the repeated pixels [p, p + 1) x zoom.
  const std::int64_t repeated = static_cast<std::int64_t>(device_length) * zoom;
  const std::int64_t block = static_cast<std::int64_t>(zoom) * shown_length;
  for (int i = 0; i < shown_length; ++i) {
    const std::int64_t from = i * repeated;
    const std::int64_t to = from + repeated;
    const int first = static_cast<int>(from / block);
    const int last = static_cast<int>(std::min<std::int64_t>(device_length - 1, (to - 1) / block));
    axis.first.push_back(first);
    axis.count.push_back(last - first + 1);
    axis.start.push_back(static_cast<int>(axis.weight.size()));
    int given = 0;
    for (int p = first; p <= last; ++p) {
      const std::int64_t overlap = std::min(to, (p + 1) * block) - std::max(from, p * block);
      // The last pixel takes what rounding left, so the weights add up exactly.
      const int w =
          p == last ? kSharpWeightOne - given : static_cast<int>((overlap * kSharpWeightOne + repeated / 2) / repeated);
      axis.weight.push_back(w);
      given += w;
    }
  }
  return axis;
}

}  // namespace zampo
