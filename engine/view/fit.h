#pragma once
// How large the device is shown, and how a picture at its own size becomes a
// picture at that size: the same rule for the desktop and the page.
//  - A whole zoom shows every device pixel as a square block.
//  - Fit shows the device as large as it fits an area, keeping its shape.
//    The picture is scaled sharply: each device pixel is first repeated to
//    the next whole zoom up, and that picture is then averaged down to the
//    size, every shown pixel taking the share of each block it covers. Edges
//    stay crisp (at most one blended pixel between two device pixels) and no
//    device pixel is dropped.

#include <vector>

namespace zampo {

// The stored Zoom that asks for the largest size that fits.
inline constexpr int kZoomFit = 0;

struct ShownSize {
  int width = 0;
  int height = 0;
  int zoom = 1;  // the whole zoom the sharp scale goes through (the size itself at a whole zoom)
  bool whole() const;
};

// The device at a whole zoom (at least 1).
ShownSize whole_zoom_size(int zoom);
// The device as large as it fits width x height pixels, its shape kept (at least 1 x 1).
ShownSize fitted_size(int width, int height);

// The device pixel under the middle of a shown pixel along one axis of
// device_length shown as shown_length; positions before the device round down
// like the rest. At a whole zoom, the block the pixel is in.
int device_position(int shown, int device_length, int shown_length);
// The first shown pixel whose device pixel is device or one after it.
int first_shown(int device, int device_length, int shown_length);
// The shown pixels [first, end) that a change of device pixels [device_first, device_end) reaches.
struct Span {
  int first = 0;
  int end = 0;
};
Span shown_span(int device_first, int device_end, int device_length, int shown_length);

// One axis of the sharp scale: shown pixel i is the sum over k of
// weight[start[i] + k] x device pixel (first[i] + k), for k below count[i];
// each shown pixel's weights add up to kSharpWeightOne.
inline constexpr int kSharpWeightOne = 1 << 16;
struct SharpAxis {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<int> start;
  std::vector<int> weight;
};
SharpAxis sharp_axis(int device_length, int shown_length, int zoom);

}  // namespace zampo
