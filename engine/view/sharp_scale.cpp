/*
 * Resamples a four-byte picture in two passes, using one weight table per axis built in the
 * constructor. scale clips the request, asks source_of which device pixels it needs, blends them
 * across into lines_, then blends those lines down into out. Colours stay multiplied by opacity
 * through both passes and are divided by it only at the end.
 */
#include "view/sharp_scale.h"

#include <algorithm>

namespace zampo {

SharpScaler::SharpScaler(int device_width, int device_height, ShownSize size)
    : size_(size),
      across_(sharp_axis(device_width, size.width, size.zoom)),
      down_(sharp_axis(device_height, size.height, size.zoom)) {}

// An area wholly outside the picture comes back with its edges crossed, which empty() reports.
PixelArea SharpScaler::clipped(PixelArea shown) const {
  return {std::max(0, shown.left), std::max(0, shown.top), std::min(size_.width, shown.right),
          std::min(size_.height, shown.bottom)};
}

PixelArea SharpScaler::source_of(PixelArea shown) const {
  const PixelArea a = clipped(shown);
  // An empty area must stop here, since right - 1 or bottom - 1 could index before the tables.
  if (a.empty()) return {};
  return {across_.first[a.left], down_.first[a.top], across_.first[a.right - 1] + across_.count[a.right - 1],
          down_.first[a.bottom - 1] + down_.count[a.bottom - 1]};
}

// lines_ is overwritten even though the method is const, so calls on one scaler must not overlap.
void SharpScaler::scale(const std::uint8_t* source, std::size_t source_stride, PixelArea shown, std::uint8_t* out,
                        std::size_t out_stride) const {
  const PixelArea area = clipped(shown);
  if (area.empty()) return;
  const PixelArea from = source_of(area);
  const int w = area.width();
  // Across first, for every device line the area reads: per shown column,
  // the opacity-weighted colours (8 bits below their own dropped) and the
  // weighted opacity, exactly.
  lines_.resize(static_cast<std::size_t>(from.height()) * w * 4);
  for (int y = 0; y < from.height(); ++y) {
    const std::uint8_t* in = source + static_cast<std::size_t>(y) * source_stride;
    std::uint32_t* line = lines_.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const int i = area.left + x;
      std::uint64_t c0 = 0, c1 = 0, c2 = 0, alpha = 0;
      for (int k = 0; k < across_.count[i]; ++k) {
        // Table positions count from the device's left edge but source starts at from.left, hence
        // the subtraction.
        const std::uint8_t* p = in + static_cast<std::size_t>(across_.first[i] + k - from.left) * 4;
        const std::uint64_t wa = static_cast<std::uint64_t>(across_.weight[across_.start[i] + k]) * p[3];
        c0 += wa * p[0];
        c1 += wa * p[1];
        c2 += wa * p[2];
        alpha += wa;
      }
      // The largest sum, 65536 x 255 x 255, drops to under 2^24 here, so the second pass stays
      // near 2^40.
      line[x * 4] = static_cast<std::uint32_t>(c0 >> 8);
      line[x * 4 + 1] = static_cast<std::uint32_t>(c1 >> 8);
      line[x * 4 + 2] = static_cast<std::uint32_t>(c2 >> 8);
      line[x * 4 + 3] = static_cast<std::uint32_t>(alpha);
    }
  }
  // Then down: each colour is its weighted sum over the summed opacity, rounded.
  constexpr std::uint64_t kOneSquared = std::uint64_t{kSharpWeightOne} * kSharpWeightOne;
  for (int y = 0; y < area.height(); ++y) {
    const int j = area.top + y;
    // Row 0 of out is the first row of the clipped area, not of the area asked for.
    std::uint8_t* o = out + static_cast<std::size_t>(y) * out_stride;
    for (int x = 0; x < w; ++x) {
      std::uint64_t c0 = 0, c1 = 0, c2 = 0, alpha = 0;
      for (int k = 0; k < down_.count[j]; ++k) {
        const std::uint32_t* p = lines_.data() + (static_cast<std::size_t>(down_.first[j] + k - from.top) * w + x) * 4;
        const std::uint64_t wt = static_cast<std::uint64_t>(down_.weight[down_.start[j] + k]);
        c0 += wt * p[0];
        c1 += wt * p[1];
        c2 += wt * p[2];
        alpha += wt * p[3];
      }
      std::uint8_t* q = o + static_cast<std::size_t>(x) * 4;
      // Without opacity there is nothing to divide by, so the pixel becomes all zeros.
      if (alpha == 0) {
        q[0] = q[1] = q[2] = q[3] = 0;
        continue;
      }
      // One division a pixel: the sums are far below a double's 53 bits.
      const double per = 256.0 / static_cast<double>(static_cast<std::int64_t>(alpha));
      // The 256 in per undoes the earlier shift: an opaque 200 is stored as 13056000 per line, and
      // comes back as 200 after the division.
      const auto colour = [per](std::uint64_t sum) {
        return static_cast<std::uint8_t>(
            std::min(255.0, static_cast<double>(static_cast<std::int64_t>(sum)) * per + 0.5));
      };
      q[0] = colour(c0);
      q[1] = colour(c1);
      q[2] = colour(c2);
      // Both passes' weights multiply to 2^32, so full opacity sums to 255 x 2^32 and returns to
      // 255.
      q[3] = static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (alpha + kOneSquared / 2) / kOneSquared));
    }
  }
}

}  // namespace zampo
