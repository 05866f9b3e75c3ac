/*
 * Makes an icon and a picture of the opened device from composite, the icon by cropping a square
 * of the play state and setting it in a rounded tile.
 */
#include "artgen/desktop_art.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace zampo::art {

namespace {

// The square of the screen that holds the dog, the piano and two birds.
QRect icon_crop() {
  const auto& screen = element_info(Sh_screen);
  const auto& dog = element_info(Im_Zampo2down);
  const int side = screen.height;
  const int centre = dog.left + dog.width / 2;
  // Centres the square on the dog but keeps it within the screen, which must be at least as wide
  // as it is high for the bounds to be in order.
  const int left = std::clamp(centre - side / 2, screen.left, screen.left + screen.width - side);
  return {left, screen.top, side, side};
}

}  // namespace

QImage render_icon(const PictureBook& book, int size) {
  const QImage screen = composite(play_state(), book).copy(icon_crop());
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // All measures scale with the size: at 240 the margin is 10, the tile 220, the bezel 24 and the
  // glass 172.
  const qreal margin = size / 24.0;
  const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(58, 62, 70));
  p.drawRoundedRect(tile, size / 7.0, size / 7.0);
  const qreal bezel = size / 10.0;
  const QRectF glass = tile.adjusted(bezel, bezel, -bezel, -bezel);
  QPainterPath clip;
  clip.addRoundedRect(glass, size / 18.0, size / 18.0);
  // Cuts the corners of the square screen picture to the rounded glass.
  p.setClipPath(clip);
  p.drawImage(glass, screen);
  return icon;
}

QImage render_open_device(const PictureBook& book) { return composite(all_segments_state(), book); }

}  // namespace zampo::art
