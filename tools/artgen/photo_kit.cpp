/*
 * Supplies the noise, shadows and surfaces that make the drawn pictures look photographed.
 * hash_noise is the one source of randomness and depends only on its arguments, so equal seeds
 * give equal pictures. add_grain and drop_shadow turn a path into a coverage mask and then change
 * the image's pixels in place, reading rows as QRgb, so they need a 32-bit image with no painter
 * open on it. brushed_metal and backdrop build new images in such a format.
 */
#include "artgen/photo_kit.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zampo::art {

double hash_noise(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates and large products are fine
  // here.
  std::uint32_t h =
      seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^ static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The low 16 bits run from 0 to 65535; dividing by 32767.5 gives 0 to 2, so the result covers -1
  // to 1 with both ends included.
  return static_cast<double>(h & 0xFFFFu) / 32767.5 - 1.0;
}

namespace {

// Each mask byte is the share of that pixel the shape covers, 0 to 255, with values in between
// along antialiased edges.
QImage mask_of(QSize size, const QPainterPath& shape, QPointF offset = {}) {
  QImage mask(size, QImage::Format_Alpha8);
  mask.fill(0);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(offset);
  p.fillPath(shape, QColor(0, 0, 0, 255));
  return mask;
}

// Three box passes approximate a Gaussian.
void blur_alpha(QImage& mask, int radius) {
  if (radius <= 0) return;
  const int w = mask.width(), h = mask.height();
  std::vector<int> line;
  for (int pass = 0; pass < 3; ++pass) {
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
      const int outer = horizontal ? h : w, inner = horizontal ? w : h;
      line.assign(static_cast<std::size_t>(inner), 0);
      for (int o = 0; o < outer; ++o) {
        auto at = [&](int i) -> uchar& { return horizontal ? mask.scanLine(o)[i] : mask.scanLine(i)[o]; };
        // Works from a copy of the row or column, because the results overwrite the mask while
        // later sums still need the old values.
        for (int i = 0; i < inner; ++i) line[static_cast<std::size_t>(i)] = at(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += line[static_cast<std::size_t>(std::clamp(i, 0, inner - 1))];
        for (int i = 0; i < inner; ++i) {
          at(i) = static_cast<uchar>(sum / (2 * radius + 1));
          // Slides the window one step: the entering value is added and the leaving one taken off,
          // so the cost does not grow with the radius.
          sum += line[static_cast<std::size_t>(std::min(i + radius + 1, inner - 1))];
          sum -= line[static_cast<std::size_t>(std::max(i - radius, 0))];
        }
      }
    }
  }
}

int clamp255(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

}  // namespace

void add_grain(QImage& image, const QPainterPath& shape, double amplitude, std::uint32_t seed) {
  const QImage mask = mask_of(image.size(), shape);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const uchar* m = mask.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (!m[x]) continue;
      // One offset serves all three channels, so grain changes brightness and not hue. It mixes
      // single-pixel noise with blocks of 2 x 2, never exceeds the amplitude, and fades with the
      // mask at the shape's edge.
      const double n =
          (hash_noise(x, y, seed) * 0.7 + hash_noise(x / 2, y / 2, seed + 1) * 0.3) * amplitude * m[x] / 255;
      const QRgb c = line[x];
      line[x] = qRgba(clamp255(qRed(c) + n), clamp255(qGreen(c) + n), clamp255(qBlue(c) + n), qAlpha(c));
    }
  }
}

void drop_shadow(QImage& image, const QPainterPath& shape, QPointF offset, int radius, double opacity) {
  QImage mask = mask_of(image.size(), shape, offset);
  blur_alpha(mask, radius);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const uchar* m = mask.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      // Full coverage at opacity 0.35 leaves a factor of 0.65, so 200 becomes 130. The area under
      // the shape darkens too, which is why callers paint the object afterwards.
      const double k = 1.0 - opacity * m[x] / 255.0;
      const QRgb c = line[x];
      line[x] = qRgba(clamp255(qRed(c) * k), clamp255(qGreen(c) * k), clamp255(qBlue(c) * k), qAlpha(c));
    }
  }
}

QImage brushed_metal(QSize size, QColor top, QColor bottom, std::uint32_t seed) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y) {
    // A single row would divide by zero, so it takes the top colour.
    const double t = size.height() > 1 ? static_cast<double>(y) / (size.height() - 1) : 0;
    const double r = top.red() + (bottom.red() - top.red()) * t;
    const double g = top.green() + (bottom.green() - top.green()) * t;
    const double b = top.blue() + (bottom.blue() - top.blue()) * t;
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double streak = hash_noise(0, y, seed) * 5.0;
    for (int x = 0; x < size.width(); ++x) {
      // Streaks run along x: slow variation along the row, fast across rows.
      const double n = streak + hash_noise(x / 9, y, seed + 7) * 3.0 + hash_noise(x, y, seed + 3) * 2.0;
      line[x] = qRgb(clamp255(r + n), clamp255(g + n), clamp255(b + n));
    }
  }
  return img;
}

QImage backdrop(QSize size, std::uint32_t seed) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  QLinearGradient fall(0, 0, 0, size.height());
  fall.setColorAt(0.0, QColor(112, 106, 101));
  fall.setColorAt(1.0, QColor(70, 66, 63));
  p.fillRect(img.rect(), fall);
  QRadialGradient light(size.width() * 0.45, size.height() * 0.30, size.height() * 0.75);
  light.setColorAt(0.0, QColor(255, 244, 228, 60));
  light.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.fillRect(img.rect(), light);
  // Painting has to be finished before add_grain writes to the same pixels.
  p.end();
  QPainterPath all;
  all.addRect(img.rect());
  add_grain(img, all, 5.0, seed);
  return img;
}

}  // namespace zampo::art
