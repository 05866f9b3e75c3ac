/*
 * Composes two small still lifes around a scaled-down handheld: a retail box and a workbench. Both
 * start from a full background, backdrop or wood, and add objects from back to front, with
 * device_cutout supplying the handheld without its surroundings. Objects that cast a shadow follow
 * one pattern: close the painter, let drop_shadow darken the image, reopen the painter, set its
 * hints again, then paint the object over its own shadow. render_boxed_device draws its device
 * itself, while render_workbench is handed the device and the sketch as pictures.
 */
#include "artgen/launcher_photos.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "artgen/device_photo.h"
#include "artgen/photo_kit.h"
#include "photo_assets.h"

namespace zampo::art {

namespace {

// The device without the backdrop around it, scaled smoothly.
QImage device_cutout(const QImage& full, double scale) {
  // A new QImage holds undefined pixels, so it is cleared to transparent first; what lies outside
  // the clip then stays transparent.
  QImage cut(full.size(), QImage::Format_ARGB32_Premultiplied);
  cut.fill(Qt::transparent);
  QPainter p(&cut);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath body;
  // This is the body outline of device_photo.cpp, kBody with radius 22, and has to stay equal to
  // it, or backdrop would show at the edge or shell would be cut off.
  body.addRoundedRect(QRectF(12, 3, 356, 571), 22, 22);
  p.setClipPath(body);
  p.drawImage(0, 0, full);
  p.end();
  // The target size is cut to whole pixels before the picture is fitted into it: 380 x 580 at
  // 0.125 gives 47 x 72.
  return cut.scaled(QSize(static_cast<int>(full.width() * scale), static_cast<int>(full.height() * scale)),
                    Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QFont font(const char* family, int px, int weight) {
  QFont f(family);
  f.setPixelSize(px);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

QImage wood(QSize size, std::uint32_t seed) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      // Three layers add up to at most 26 either way: flecks 23 pixels long and 2 high, fine noise
      // per pixel, and a sine across the rows that repeats about every 14 pixels. The noise inside
      // the sine shifts its phase every 40 pixels, which makes the bands uneven.
      const double grain = hash_noise(x / 23, y / 2, seed) * 10 + hash_noise(x, y, seed + 1) * 4 +
                           12 * std::sin((y + hash_noise(x / 40, 0, seed + 2) * 3) * 0.45);
      // Green and blue follow the grain more weakly than red, so dark and light wood keep a brown
      // tone. Red runs from 124 to 176.
      line[x] = qRgb(std::clamp(150 + static_cast<int>(grain), 0, 255),
                     std::clamp(98 + static_cast<int>(grain * 0.7), 0, 255),
                     std::clamp(58 + static_cast<int>(grain * 0.4), 0, 255));
    }
  }
  return img;
}

}  // namespace

QImage render_boxed_device() {
  QImage img = backdrop(photo_size(kPiccinaPhoto), 21);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The box front, with a side face for depth.
  const QRectF front(18, 6, 150, 118);
  QPainterPath side;
  side.moveTo(front.topRight());
  side.lineTo(front.right() + 14, front.top() + 8);
  side.lineTo(front.right() + 14, front.bottom() - 2);
  side.lineTo(front.bottomRight());
  side.closeSubpath();
  p.end();
  // Front and side go into one path so that they cast a single shadow; two separate ones would
  // darken the overlap twice.
  QPainterPath whole;
  whole.addRect(front);
  whole.addPath(side);
  drop_shadow(img, whole, QPointF(5, 4), 4, 0.5);
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.fillPath(side, QColor(96, 30, 44));
  QLinearGradient sky(front.topLeft(), front.bottomLeft());
  sky.setColorAt(0.0, QColor(34, 24, 72));
  sky.setColorAt(0.55, QColor(130, 48, 96));
  sky.setColorAt(1.0, QColor(240, 130, 70));
  p.fillRect(front, sky);
  // A window in the box with the device on a card.
  const QImage dev = device_cutout(render_device(true, false), 0.16);
  // The window grows with the scaled device and leaves a border of 4 pixels around it.
  const QRectF window(front.left() + 6, front.top() + 6, dev.width() + 8, dev.height() + 8);
  p.fillRect(window, QColor(245, 236, 220));
  p.drawImage(QPointF(window.left() + 4, window.top() + 4), dev);
  // A faint white veil and a short bright line over the device make the window look glazed.
  p.fillRect(window, QColor(255, 255, 255, 28));
  p.setPen(QPen(QColor(255, 255, 255, 120), 1));
  p.drawLine(window.topLeft() + QPointF(4, 2), window.topLeft() + QPointF(22, 2));
  p.setPen(QColor(255, 240, 200));
  p.setFont(font("DejaVu Serif", 15, QFont::Black));
  // The lettering gets whatever width is left beside the window. With a device 60 pixels wide the
  // window ends at x 92, so the column starts at 96 and is 70 wide.
  const double tx = window.right() + 4, tw = front.right() - tx - 2;
  p.drawText(QRectF(tx, front.top() + 10, tw, 20), Qt::AlignCenter, "ZAMPO");
  p.setFont(font("DejaVu Sans", 6, QFont::Bold));
  p.drawText(QRectF(tx, front.top() + 28, tw, 10), Qt::AlignCenter, "VISTALUNGA");
  p.setPen(QColor(255, 214, 120));
  p.drawText(QRectF(tx, front.top() + 44, tw, 10), Qt::AlignCenter, "GAME");
  p.drawText(QRectF(tx, front.top() + 53, tw, 10), Qt::AlignCenter, "CLOCK");
  p.drawText(QRectF(tx, front.top() + 62, tw, 10), Qt::AlignCenter, "ALARM");
  p.setBrush(QColor(255, 214, 120));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(tx + tw / 2, front.bottom() - 14), 10, 10);
  // The box colour covers the circle from its centre line down, which leaves a half sun standing
  // on the strip that carries the name.
  p.fillRect(QRectF(tx, front.bottom() - 14, tw, 14), QColor(240, 130, 70));
  p.setPen(QColor(80, 20, 34));
  p.drawText(QRectF(tx, front.bottom() - 12, tw, 10), Qt::AlignCenter, "Ludoria");
  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  p.drawLine(front.topLeft(), front.topRight());
  p.end();
  return img;
}

// device_in_play has to use the device's own coordinates, since device_cutout clips it with the
// fixed body outline. The sketch is drawn at 2 pixels per cell without any scaling to fit.
QImage render_workbench(const QImage& device_in_play, const QImage& sketch) {
  QImage img = wood(photo_size(kFotoPhoto), 31);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QRadialGradient lamp(90, 10, 200);
  lamp.setColorAt(0.0, QColor(255, 236, 200, 70));
  lamp.setColorAt(1.0, QColor(0, 0, 0, 90));
  p.fillRect(img.rect(), lamp);
  // A sketch pad with pencil drawings of the figures.
  p.end();
  QPainterPath pad;
  // The shadow's rectangle is centred on (160, 41), the same point the pad is turned about below,
  // so move both together.
  pad.addRect(QRectF(118, 8, 84, 66));
  drop_shadow(img, pad, QPointF(2, 3), 2, 0.45);
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.save();
  p.translate(160, 41);
  p.rotate(-6);
  p.fillRect(QRectF(-42, -33, 84, 66), QColor(246, 242, 228));
  p.setPen(QPen(QColor(150, 180, 210), 0.6));
  for (int i = 0; i < 8; ++i) p.drawLine(QPointF(-42, -24 + i * 8), QPointF(42, -24 + i * 8));
  // The sketch: a figure drawn square by square, as the segments were designed.
  const double cell = 2.0;
  // From this corner a sketch of 22 x 29 cells covers x -38 to 6 and y -28 to 30, which stays on
  // the sheet and clear of the notes that start at x 8.
  const QPointF origin(-38, -28);
  for (int y = 0; y < sketch.height(); ++y) {
    for (int x = 0; x < sketch.width(); ++x) {
      const QRgb c = sketch.pixel(x, y);
      // The colour alone decides: a black pixel counts as empty paper whatever its alpha.
      if ((c & 0xFFFFFFu) == 0) continue;
      const QColor pencil = QColor(c).darker(135);
      // Cells are 0.3 short of their pitch, so paper shows between them like the lines of a grid.
      p.fillRect(QRectF(origin.x() + x * cell, origin.y() + y * cell, cell - 0.3, cell - 0.3), pencil);
    }
  }
  p.setPen(QPen(QColor(60, 60, 70), 0.8));
  p.setFont(font("DejaVu Sans", 7, QFont::Bold));
  p.drawText(QPointF(10, -18), "Zampo");
  p.drawText(QPointF(10, -8), "22 x 29");
  p.drawLine(QPointF(8, 2), QPointF(36, 2));
  p.drawText(QPointF(10, 12), "pose 1");
  p.restore();
  // A pencil.
  p.save();
  // The pencil is laid out along the x axis, eraser from -34, wood from -30, tip from 20 to 28;
  // the turn of -28 degrees then points the tip up to the right.
  p.translate(210, 60);
  p.rotate(-28);
  p.fillRect(QRectF(-30, -2.5, 50, 5), QColor(236, 186, 40));
  p.fillRect(QRectF(-34, -2.5, 4, 5), QColor(220, 120, 130));
  QPainterPath tip;
  tip.moveTo(20, -2.5);
  tip.lineTo(28, 0);
  tip.lineTo(20, 2.5);
  tip.closeSubpath();
  p.fillPath(tip, QColor(232, 206, 160));
  p.restore();
  // The handheld, open, lying on the bench.
  const QImage dev = device_cutout(device_in_play, 0.125);
  p.end();
  QPainterPath devshape;
  // Uses the same corner, (24, 6), as the drawImage call below; the two must agree for the shadow
  // to fit the device.
  devshape.addRoundedRect(QRectF(24, 6, dev.width(), dev.height()), 3, 3);
  drop_shadow(img, devshape, QPointF(3, 3), 3, 0.55);
  p.begin(&img);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(24, 6, dev);
  // A cup of coffee seen from above, at the edge.
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(236, 232, 224));
  p.setPen(QPen(QColor(180, 170, 160), 1));
  p.drawEllipse(QPointF(236, 18), 22, 22);
  p.setBrush(QColor(70, 40, 24));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(236, 18), 16, 16);
  p.setBrush(QColor(140, 96, 60, 120));
  p.drawEllipse(QPointF(232, 14), 6, 4);
  p.end();
  return img;
}

}  // namespace zampo::art
