/*
 * Turns the device's photograph into a region and makes a window keep to it. device_outline gives
 * the region at the photograph's own size, and zoomed enlarges it. give_outline stores a region as
 * the window's mask, and keep_inside_outline reads it back from there when painting starts, so the
 * mask and the translucent attribute are what the two share.
 */
#include "window_outline.h"

#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <vector>

#include "view/outline.h"
#include "window_system.h"

namespace zampo {

QRegion device_outline(const QImage& photograph) {
  const QImage img = photograph.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      grey[static_cast<std::size_t>(y) * w + x] =
          static_cast<std::uint8_t>(grey_level(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
    }
  }
  const std::vector<std::uint8_t> outside = outside_device(grey, w, h);
  // One rectangle per run of device pixels on a line, already in the order a region keeps them.
  std::vector<QRect> runs;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* line = outside.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w;) {
      if (line[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && !line[x]) ++x;
      // A line flagged 1 0 0 1 0 gives two runs: one at x 1, 2 wide, and one at x 4, 1 wide.
      runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
}

QRegion zoomed(const QRegion& region, int zoom) {
  if (zoom == 1) return region;
  return QTransform::fromScale(zoom, zoom).map(region);
}

void give_outline(QWidget& window, const QRegion& outline) {
  if (on_wayland()) window.setAttribute(Qt::WA_TranslucentBackground);
  window.setMask(outline);
}

void keep_inside_outline(QPainter& painter, const QWidget& window, const QRect& area) {
  if (!window.testAttribute(Qt::WA_TranslucentBackground) || window.mask().isEmpty()) return;
  const QRegion outside = QRegion(area) - window.mask();
  if (!outside.isEmpty()) {
    painter.save();
    // Source mode replaces the pixels, alpha included; under the default mode a fully transparent
    // fill would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setClipRegion(outside, Qt::IntersectClip);
    painter.fillRect(area, Qt::transparent);
    painter.restore();
  }
  painter.setClipRegion(window.mask(), Qt::IntersectClip);
}

}  // namespace zampo
