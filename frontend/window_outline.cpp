#include "window_outline.h"

#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <vector>

#include "window_system.h"

namespace zampo {

namespace {

// The backdrop and the shadow on it are dark; the shell's edge, even on its
// shaded side, is much lighter.
constexpr int kShellLightness = 150;

bool dark(QRgb c) { return qGray(c) < kShellLightness; }

}  // namespace

QRegion device_outline(const QImage& photograph) {
  const QImage img = photograph.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  // Flood the backdrop in from the border: a dark pixel inside the device
  // (the screen, a key) is not reached and stays part of it.
  std::vector<char> outside(static_cast<std::size_t>(w) * h, 0);
  std::vector<int> todo;
  const auto visit = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y) * w + x;
    if (outside[i] || !dark(img.pixel(x, y))) return;
    outside[i] = 1;
    todo.push_back(static_cast<int>(i));
  };
  for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
  for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    const int x = i % w, y = i / w;
    if (x > 0) visit(x - 1, y);
    if (x + 1 < w) visit(x + 1, y);
    if (y > 0) visit(x, y - 1);
    if (y + 1 < h) visit(x, y + 1);
  }
  // One rectangle per run of device pixels on a line, already in the order a region keeps them.
  std::vector<QRect> runs;
  for (int y = 0; y < h; ++y) {
    const char* line = outside.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w;) {
      if (line[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && !line[x]) ++x;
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
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setClipRegion(outside, Qt::IntersectClip);
    painter.fillRect(area, Qt::transparent);
    painter.restore();
  }
  painter.setClipRegion(window.mask(), Qt::IntersectClip);
}

}  // namespace zampo
