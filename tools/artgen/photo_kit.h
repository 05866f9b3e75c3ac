#pragma once
// Finishing touches shared by the photographs: seeded grain, soft shadows and
// brushed metal, all deterministic (hash noise, no clock, no global state).

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <cstdint>

namespace zampo::art {

// A repeatable value in [-1, 1] for a pixel and a seed.
double hash_noise(int x, int y, std::uint32_t seed);

// Adds grain of +-amplitude (0..255 scale) to the pixels inside shape.
void add_grain(QImage& image, const QPainterPath& shape, double amplitude, std::uint32_t seed);

// Darkens image under shape moved by offset, blurred by radius pixels.
void drop_shadow(QImage& image, const QPainterPath& shape, QPointF offset, int radius, double opacity);

// A brushed metal sheet: fine horizontal streaks over a vertical gradient.
QImage brushed_metal(QSize size, QColor top, QColor bottom, std::uint32_t seed);

// The seamless photo backdrop behind the device: warm grey paper, lit from above.
QImage backdrop(QSize size, std::uint32_t seed);

}  // namespace zampo::art
