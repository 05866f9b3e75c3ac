// The device's shown size and its sharp scale, shared by both front ends.
#include "view/fit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "product/product.h"

namespace zampo {
namespace {

struct FitCase {
  const char* what;
  int area_width, area_height;
  int width, height, zoom;
};

// The device is 380 x 580.
constexpr FitCase kFits[] = {
    {"1920 x 1080 fullscreen", 1920, 1080, 707, 1080, 2},
    {"1920 x 1080 less a 30 px panel", 1920, 1050, 687, 1050, 2},
    {"1280 x 1024 fullscreen", 1280, 1024, 670, 1024, 2},
    {"exactly zoom 2", 760, 1160, 760, 1160, 2},
    {"exactly zoom 1 with room to the side", 1000, 580, 380, 580, 1},
    {"a phone in portrait, 390 x 844 CSS px at 3 screen px each", 1170, 2532, 1170, 1785, 4},
    {"smaller than the device", 300, 300, 196, 300, 1},
    {"nothing at all", 0, 0, 1, 1, 1},
};

TEST(Fit, TheLargestSizeThatFitsKeepsTheDevicesShape) {
  for (const FitCase& c : kFits) {
    const ShownSize s = fitted_size(c.area_width, c.area_height);
    EXPECT_EQ(s.width, c.width) << c.what;
    EXPECT_EQ(s.height, c.height) << c.what;
    EXPECT_EQ(s.zoom, c.zoom) << c.what;
    EXPECT_LE(s.width, std::max(1, c.area_width)) << c.what;
    EXPECT_LE(s.height, std::max(1, c.area_height)) << c.what;
    // The side the area does not limit is within one pixel of the device's proportion.
    const double ratio = static_cast<double>(kDeviceWidth) / kDeviceHeight;
    EXPECT_NEAR(s.width, s.height * ratio, 1.0 / ratio + 1e-9) << c.what;
  }
  EXPECT_TRUE(fitted_size(760, 1160).whole());
  EXPECT_FALSE(fitted_size(1920, 1080).whole());
  EXPECT_TRUE(whole_zoom_size(3).whole());
  EXPECT_EQ(whole_zoom_size(3).width, 1140);
}

// Shown sizes: whole zooms, the fits above, and a downscale.
constexpr int kLengths[][2] = {{380, 380}, {380, 760}, {380, 707}, {580, 1080}, {380, 670}, {380, 1170}, {580, 300}};

int zoom_for(int device, int shown) { return std::max(1, (shown + device - 1) / device); }

TEST(Fit, EveryShownPixelAveragesTheBlocksItCovers) {
  for (const auto& [device, shown] : kLengths) {
    const int zoom = zoom_for(device, shown);
    const SharpAxis a = sharp_axis(device, shown, zoom);
    ASSERT_EQ(a.first.size(), static_cast<std::size_t>(shown));
    std::vector<std::int64_t> share(device, 0);
    for (int i = 0; i < shown; ++i) {
      int sum = 0;
      for (int k = 0; k < a.count[i]; ++k) {
        const int w = a.weight[a.start[i] + k];
        EXPECT_GT(w, 0) << device << "->" << shown << " pixel " << i;
        sum += w;
        share[a.first[i] + k] += w;
      }
      EXPECT_EQ(sum, kSharpWeightOne) << device << "->" << shown << " pixel " << i;
      // Going through the next whole zoom up, a shown pixel covers less than two repeated pixels.
      if (shown >= device) {
        EXPECT_LE(a.count[i], 2) << device << "->" << shown << " pixel " << i;
      }
      if (shown % device == 0) {
        EXPECT_EQ(a.count[i], 1) << "a whole zoom repeats pixels";
      }
    }
    // Every device pixel keeps its share of the picture: shown / device pixels' worth.
    for (int p = 0; p < device; ++p) {
      EXPECT_NEAR(static_cast<double>(share[p]) / kSharpWeightOne, static_cast<double>(shown) / device, 0.01)
          << device << "->" << shown << " device pixel " << p;
    }
  }
}

// A change is redrawn on exactly the shown pixels that read a changed device pixel.
TEST(Fit, AChangeReachesExactlyTheShownPixelsThatReadIt) {
  for (const auto& [device, shown] : kLengths) {
    const SharpAxis a = sharp_axis(device, shown, zoom_for(device, shown));
    for (const auto& [from, to] : {std::pair{0, 1}, {5, 9}, {17, 18}, {device - 3, device}, {0, device}}) {
      const Span span = shown_span(from, to, device, shown);
      for (int i = 0; i < shown; ++i) {
        const bool reads = a.first[i] < to && a.first[i] + a.count[i] > from;
        EXPECT_EQ(reads, i >= span.first && i < span.end)
            << device << "->" << shown << " change " << from << ".." << to << " shown pixel " << i;
      }
    }
  }
}

TEST(Fit, AShownPixelHitsTheDevicePixelUnderIt) {
  EXPECT_EQ(device_position(0, 380, 707), 0);
  EXPECT_EQ(device_position(706, 380, 707), 379);
  EXPECT_EQ(device_position(2, 380, 760), 1);
  EXPECT_EQ(device_position(-1, 380, 760), -1);
  EXPECT_EQ(device_position(-2, 380, 760), -1);
  EXPECT_EQ(device_position(-3, 380, 760), -2);
  // At a fit, the shown pixel under a device pixel's middle hits that pixel,
  // and the first shown pixel of each device pixel is where its run starts.
  for (const int shown_length : {707, 670, 1170, 300}) {
    for (int p = 0; p < 380; ++p) {
      const int shown = static_cast<int>((p + 0.5) * shown_length / 380);
      if (shown_length >= 380) {
        EXPECT_EQ(device_position(shown, 380, shown_length), p) << shown_length;
      }
      const int first = first_shown(p, 380, shown_length);
      EXPECT_GE(device_position(first, 380, shown_length), p) << shown_length << " " << p;
      EXPECT_LT(device_position(first - 1, 380, shown_length), p) << shown_length << " " << p;
    }
  }
  EXPECT_EQ(first_shown(3, 380, 760), 6);
  EXPECT_EQ(first_shown(-1, 380, 760), -2);
}

}  // namespace
}  // namespace zampo
