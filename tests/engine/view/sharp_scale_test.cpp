// The sharp scale's sums, which both front ends draw a fitted device through.
#include "view/sharp_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace zampo {
namespace {

// Draws small pictures built in memory through a SharpScaler and compares the resulting bytes with
// what they should be. The cases share scaled(), which asks the scaler which device pixels an area
// reads and gets back a picture of just that area. What is expected comes from the source pixels,
// from the weights of sharp_axis, or from a draw of the whole picture.
constexpr int kW = 38;
// A tenth of the device's 380 x 580, so sizes from fitted_size keep this picture's proportion; a
// width of 53 gives about 1.39 shown pixels to each device pixel.
constexpr int kH = 58;

struct Picture {
  int width;
  int height;
  std::vector<std::uint8_t> bytes;
  Picture(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 4) {}
  std::uint8_t* at(int x, int y) { return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  void set(int x, int y, std::array<std::uint8_t, 4> p) { std::copy(p.begin(), p.end(), at(x, y)); }
};

Picture scaled(const SharpScaler& s, Picture& source, PixelArea area) {
  const PixelArea from = s.source_of(area);
  Picture out(area.width(), area.height());
  // The scaler takes the address of the first device pixel the area reads, not of the picture's
  // corner, while the output starts at the area's own corner.
  s.scale(source.at(from.left, from.top), static_cast<std::size_t>(source.width) * 4, area, out.bytes.data(),
          static_cast<std::size_t>(out.width) * 4);
  return out;
}

// A picture of vertical stripes three pixels wide, in three colours, opaque.
Picture stripes() {
  Picture p(kW, kH);
  const std::array<std::array<std::uint8_t, 4>, 3> colours{{{200, 10, 30, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}};
  for (int y = 0; y < kH; ++y) {
    // The colours also move on by one every five rows: column 0 has colour 0 in rows 0 to 4 and
    // colour 1 from row 5, so there are edges down the picture too.
    for (int x = 0; x < kW; ++x) p.set(x, y, colours[(x / 3 + y / 5) % 3]);
  }
  return p;
}

TEST(SharpScaler, AWholeZoomRepeatsEachPixelAndAFlatPictureStaysFlat) {
  Picture source = stripes();
  const SharpScaler whole(kW, kH, ShownSize{kW * 2, kH * 2, 2});
  const Picture out = scaled(whole, source, {0, 0, kW * 2, kH * 2});
  for (int y = 0; y < kH * 2; y += 7) {
    for (int x = 0; x < kW * 2; ++x) {
      for (int c = 0; c < 4; ++c) ASSERT_EQ(out.bytes[(y * out.width + x) * 4 + c], source.at(x / 2, y / 2)[c]);
    }
  }
  Picture flat(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) flat.set(x, y, {17, 130, 251, 255});
  }
  const SharpScaler fit(kW, kH, fitted_size(53, 81));
  ASSERT_FALSE(fit.size().whole());
  const Picture f = scaled(fit, flat, {0, 0, fit.size().width, fit.size().height});
  // Weights that did not add up to exactly one could shift a flat colour, so no tolerance is
  // given.
  for (std::size_t i = 0; i < f.bytes.size(); i += 4) {
    ASSERT_EQ((std::array<int, 4>{f.bytes[i], f.bytes[i + 1], f.bytes[i + 2], f.bytes[i + 3]}),
              (std::array<int, 4>{17, 130, 251, 255}));
  }
}

// Each shown pixel is its device pixels weighted by the share of each that it covers.
TEST(SharpScaler, AFittedPixelIsTheWeightedAverageOfTheBlocksItCovers) {
  Picture source = stripes();
  const ShownSize size = fitted_size(53, 81);
  const SharpScaler s(kW, kH, size);
  const Picture out = scaled(s, source, {0, 0, size.width, size.height});
  const SharpAxis across = sharp_axis(kW, size.width, size.zoom);
  const SharpAxis down = sharp_axis(kH, size.height, size.zoom);
  int blended = 0;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int j = 0; j < down.count[y]; ++j) {
          for (int i = 0; i < across.count[x]; ++i) {
            // A device pixel counts by its weight across times its weight down, which is why the
            // sum is divided by kSharpWeightOne twice.
            sum += double(down.weight[down.start[y] + j]) * across.weight[across.start[x] + i] *
                   source.at(across.first[x] + i, down.first[y] + j)[c];
          }
        }
        const double expected = sum / (double(kSharpWeightOne) * kSharpWeightOne);
        ASSERT_NEAR(out.bytes[(y * out.width + x) * 4 + c], expected, 1.0) << x << "," << y;
        // Plain repetition would pass if no shown pixel spanned two columns, so such pixels are
        // counted.
        if (across.count[x] > 1) ++blended;
      }
    }
  }
  EXPECT_GT(blended, 0);
}

// The page's frame is transparent outside the device's outline: the edge
// pixel is the device's colour, partly opaque, never darkened by the backdrop.
TEST(SharpScaler, ATransparentBackdropLeavesNoDarkFringe) {
  Picture source(kW, kH);
  for (int y = 0; y < kH; ++y) {
    // Columns 0 to 9 stay zero, that is transparent black. The edge falls at 10 * 53 / 38 = 13.95
    // shown pixels, so only shown pixel 13 straddles it, about a twentieth of it opaque.
    for (int x = 10; x < kW; ++x) source.set(x, y, {240, 220, 200, 255});
  }
  const ShownSize size = fitted_size(53, 81);
  const SharpScaler s(kW, kH, size);
  const Picture out = scaled(s, source, {0, 0, size.width, size.height});
  int partly = 0;
  for (int x = 0; x < size.width; ++x) {
    const std::uint8_t* p = out.bytes.data() + (static_cast<std::size_t>(20) * out.width + x) * 4;
    if (p[3] == 0) continue;
    // An average that ignored opacity would mix in the black of the transparent columns.
    EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{240, 220, 200})) << x;
    if (p[3] < 255) ++partly;
  }
  EXPECT_EQ(partly, 1);
}

// What a change redraws is the same as that part of the whole picture; areas past the picture are clipped.
TEST(SharpScaler, APartIsThatPartOfTheWholeAndAreasAreClipped) {
  Picture source = stripes();
  const ShownSize size = fitted_size(53, 81);
  const SharpScaler s(kW, kH, size);
  const Picture whole = scaled(s, source, {0, 0, size.width, size.height});
  // Right and bottom are exclusive: 23 x 29 pixels, the first of them pixel 7, 11 of the whole.
  const PixelArea part{7, 11, 30, 40};
  const Picture piece = scaled(s, source, part);
  for (int y = 0; y < part.height(); ++y) {
    for (int x = 0; x < part.width(); ++x) {
      for (int c = 0; c < 4; ++c) {
        ASSERT_EQ(piece.bytes[(y * piece.width + x) * 4 + c],
                  whole.bytes[((y + part.top) * whole.width + x + part.left) * 4 + c]);
      }
    }
  }
  const PixelArea past = s.clipped({-5, size.height - 3, size.width + 9, size.height + 9});
  EXPECT_EQ(past.left, 0);
  EXPECT_EQ(past.right, size.width);
  EXPECT_EQ(past.bottom, size.height);
  EXPECT_TRUE(s.source_of({size.width, 0, size.width + 4, 4}).empty());
  const PixelArea from = s.source_of({0, 0, size.width, size.height});
  EXPECT_EQ(from.right, kW);
  EXPECT_EQ(from.bottom, kH);
}

}  // namespace
}  // namespace zampo
