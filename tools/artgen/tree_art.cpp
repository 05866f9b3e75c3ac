// The tree branch across the top of the screen, drawn by code: a bough with
// twigs and leaf clusters, and a nest under each sleeping bird.
#include <QPainter>
#include <QPainterPath>

#include "display/elements.h"
#include "tools/artgen/photo_kit.h"
#include "tools/artgen/segment_art.h"
#include "tools/artgen/sprite_grid.h"

namespace zampo::art {

namespace {

// Screen coordinates relative to the tree picture's top-left corner.
QPointF local(double x, double y) { return {x - spec(Im_Albero).left, y - spec(Im_Albero).top}; }

QRect local_rect(ElementId id) {
  const auto& s = spec(id);
  return {s.left - spec(Im_Albero).left, s.top - spec(Im_Albero).top, s.width, s.height};
}

}  // namespace

QImage draw_tree(const Palette& palette) {
  const auto& s = spec(Im_Albero);
  const QRgb bark = palette.colour('B', "tree"), light = palette.colour('L', "tree");
  const QRgb leaf = palette.colour('G', "tree"), dark = palette.colour('v', "tree");
  const QRgb straw = palette.colour('s', "tree");
  QImage img(s.width, s.height, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);  // no antialiasing: every pixel is one of the palette's inks

  // The bough: enters at the right edge (the tree stands off screen to the right) and thins to the left.
  QPainterPath bough;
  bough.moveTo(local(324, 100));
  bough.cubicTo(local(260, 112), local(200, 100), local(150, 110));
  bough.cubicTo(local(110, 116), local(80, 104), local(57, 101));
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0;
    const QPointF at = bough.pointAtPercent(t);
    const double w = 1.2 + 2.6 * t;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(bark));
    p.drawEllipse(at, w, w * 0.8);
  }
  for (int i = 0; i <= 200; ++i) {
    const QPointF at = bough.pointAtPercent(i / 200.0);
    p.fillRect(QRectF(at.x(), at.y() - 1.5 - (i / 200.0) * 1.5, 1, 1), QColor(light));
  }
  // Leaf clusters between the nests.
  const QPointF clusters[] = {{62, 95}, {76, 92}, {130, 99}, {196, 101}, {250, 104}, {300, 95}, {315, 92}};
  for (const QPointF& c : clusters) {
    for (int k = 0; k < 26; ++k) {
      const double dx = hash_noise(k, static_cast<int>(c.x()), 3) * 7;
      const double dy = hash_noise(k, static_cast<int>(c.y()), 4) * 4;
      p.fillRect(QRectF(local(c.x() + dx, c.y() + dy - 3), QSizeF(2, 1)), QColor(k % 3 ? leaf : dark));
    }
  }
  // Nests under the sleeping birds.
  const ElementId birds[] = {Im_Cincio1d, Im_Cincio2d, Im_Cincio3d, Im_Cincio4d};
  for (ElementId b : birds) {
    const QRect r = local_rect(b);
    const QRectF nest(r.left() - 3, r.bottom() + 1, r.width() + 6, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(straw));
    p.drawChord(nest.adjusted(0, -5, 0, 0), 180 * 16, 180 * 16);
    for (int k = 0; k < 5; ++k)
      p.fillRect(QRectF(nest.left() + 1 + k * 3, nest.top() + 1 + (k % 2), 2, 1), QColor(bark));
  }
  // Keep clear of the pictures that lie over the branch as opaque boxes.
  const ElementId over[] = {Im_Cincio1d,  Im_Cincio2d,  Im_Cincio3d,  Im_Cincio4d,  Im_Cincio1z1, Im_Cincio2z1,
                            Im_Cincio1z2, Im_Cincio2z2, Im_Cincio1z3, Im_Cincio2z3, Im_Cincio3z1, Im_Cincio4z1,
                            Im_Cincio3z2, Im_Cincio4z2, Im_Cincio3z3, Im_Cincio4z3, Im_GameA,     Im_GameB};
  for (ElementId e : over) p.fillRect(local_rect(e), Qt::black);
  p.end();
  return img;
}

}  // namespace zampo::art
