#pragma once
// The sharp scale itself (fit.h): a picture at the device's own size made a
// picture at a shown size, for the desktop and the page alike. A pixel is
// four bytes, the last its opacity; the other three are averaged weighted by
// it, so that a transparent backdrop leaves no dark fringe. Their order is
// the caller's.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/fit.h"

namespace zampo {

// A rectangle of pixels [left, right) x [top, bottom).
struct PixelArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
};

class SharpScaler {
 public:
  SharpScaler(int device_width, int device_height, ShownSize size);

  const ShownSize& size() const { return size_; }
  // The shown pixels clipped to the shown picture.
  PixelArea clipped(PixelArea shown) const;
  // The device pixels that the shown pixels read (empty for none).
  PixelArea source_of(PixelArea shown) const;
  // Writes shown pixels area (clipped) to out, rows out_stride bytes apart.
  // source holds the device pixels source_of(area): it points at the first of
  // them, its rows source_stride bytes apart.
  void scale(const std::uint8_t* source, std::size_t source_stride, PixelArea shown, std::uint8_t* out,
             std::size_t out_stride) const;

 private:
  ShownSize size_;
  SharpAxis across_;
  SharpAxis down_;
  mutable std::vector<std::uint32_t> lines_;  // the first pass, kept for the next call
};

}  // namespace zampo
