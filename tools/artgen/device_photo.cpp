/*
 * Paints the handheld from gradients, paths and text, then cuts the element photographs out of the
 * result. render_device works from back to front: backdrop, body shadow, shell, grain, face plate,
 * lower body, gloss, the lid if wanted, then the hinges. The helpers share one QPainter and the
 * device's pixel coordinates, and parts that must match the element table take their place from
 * rect_of. drop_shadow and add_grain write to the image's pixels directly, so the painter is
 * closed around them and set up again. render_device_photos renders three states and crops them by
 * element rectangle.
 */
#include "artgen/device_photo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "artgen/photo_kit.h"
#include "elements/elements.h"

namespace zampo::art {

namespace {

// The table's numbers are used unscaled as drawing coordinates, so a part painted at this
// rectangle lies exactly where render_device_photos later crops it.
QRect rect_of(ElementId id) {
  const auto& s = element_info(id);
  return {s.left, s.top, s.width, s.height};
}

// Shell and print colours of the product.
const QColor kShell(232, 224, 206);
const QColor kShellShade(196, 186, 165);
const QColor kInk(110, 32, 38);      // maroon print
const QColor kAccent(222, 110, 46);  // sunset orange print
const QColor kKeyDark(58, 56, 62);   // small keys, pad
const QColor kHitRed(206, 62, 40);

// These nest: the body ends at x 368 and y 574, the lid at 362 and 326, the plate at 350 and 316,
// so a closed lid covers the whole plate. device_cutout in launcher_photos.cpp repeats the body's
// numbers and its corner radius of 22, so change both together.
const QRectF kBody(12, 3, 356, 571);
const QRectF kLid(18, 8, 344, 318);
const QRectF kPlate(30, 20, 320, 296);

// The pixel size is cut to a whole number, so 7.5 gives 7 and 8.5 gives 8. Spacing is in pixels
// and is added between letters; 0 leaves the font's own spacing alone.
QFont font(const char* family, double px, int weight = QFont::Normal, double spacing = 0) {
  QFont f(family);
  f.setPixelSize(static_cast<int>(px));
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setHintingPreference(QFont::PreferNoHinting);
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

QPainterPath rounded(const QRectF& r, double radius) {
  QPainterPath p;
  p.addRoundedRect(r, radius, radius);
  return p;
}

// Printed text, centred on a point.
void print(QPainter& p, const QString& text, QPointF centre, const QFont& f, QColor ink) {
  p.setFont(f);
  p.setPen(ink);
  const QRectF box(centre.x() - 150, centre.y() - 30, 300, 60);
  p.drawText(box, Qt::AlignCenter, text);
}

// Plastic with a soft top-left light: a gradient body, a bright rim above and a dark rim below.
void plastic(QPainter& p, const QPainterPath& shape, QColor base, double rim = 1.5) {
  const QRectF b = shape.boundingRect();
  QLinearGradient g(b.topLeft(), b.bottomRight());
  g.setColorAt(0.0, base.lighter(108));
  g.setColorAt(0.55, base);
  g.setColorAt(1.0, base.darker(112));
  p.fillPath(shape, g);
  // A stroke straddles its path, so the clip keeps the rims from spilling over the outline; save
  // and restore drop the clip again for the caller.
  p.save();
  p.setClipPath(shape);
  // Inside the outline: a dark rim towards the lower right, a bright one towards the light.
  p.strokePath(shape.translated(rim, rim), QPen(QColor(0, 0, 0, 50), rim * 2));
  p.strokePath(shape.translated(0.5, 0.8), QPen(QColor(255, 255, 255, 150), rim * 2));
  p.restore();
}

// A recess: dark inner shadow at the top, a light lip at the bottom.
void recess(QPainter& p, const QPainterPath& shape, QColor floor) {
  p.fillPath(shape, floor);
  p.save();
  p.setClipPath(shape);
  // Moved down by half its width, the 3 pixel stroke covers the first 3 pixels inside the top
  // edge, while along the bottom it falls outside the shape and is clipped away.
  p.strokePath(shape.translated(0, 1.5), QPen(QColor(0, 0, 0, 110), 3));
  p.restore();
  // Drawn after the clip is gone, because at the bottom the lip lies outside the shape, from 0.3
  // to 1.3 pixels below the edge.
  p.strokePath(shape.translated(0, 0.8), QPen(QColor(255, 255, 255, 90), 1));
}

void draw_round_button(QPainter& p, QRectF face, QColor colour, bool pressed) {
  const QPointF c = face.center();
  // Only the width sets the radius, so the face should be square. A face 50 wide gives a cap of
  // radius 22.5 in a well of radius 24.5, which leaves half a pixel to the edge of the face.
  const double r = face.width() / 2 - 2.5;
  recess(p, rounded(QRectF(c.x() - r - 2, c.y() - r - 2, 2 * r + 4, 2 * r + 4), r + 2), QColor(70, 64, 58));
  const QPointF shift = pressed ? QPointF(0, 0.8) : QPointF(0, -0.4);
  const double rr = pressed ? r - 0.6 : r;
  // The gradient's centre sits up and to the left of the cap's, so the dome looks lit from the top
  // left like the plastic around it.
  QRadialGradient g(c + shift + QPointF(-rr * 0.35, -rr * 0.45), rr * 1.5);
  g.setColorAt(0.0, pressed ? colour.lighter(112) : colour.lighter(135));
  g.setColorAt(0.5, pressed ? colour.darker(112) : colour);
  g.setColorAt(1.0, colour.darker(pressed ? 170 : 145));
  QPainterPath cap;
  cap.addEllipse(c + shift, rr, rr);
  p.fillPath(cap, g);
  if (!pressed) {
    QRadialGradient highlight(c + QPointF(-rr * 0.35, -rr * 0.5), rr * 0.5);
    highlight.setColorAt(0.0, QColor(255, 255, 255, 150));
    highlight.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(cap, highlight);
  }
  p.strokePath(cap, QPen(QColor(0, 0, 0, pressed ? 120 : 80), 0.8));
}

// Works like draw_round_button with a flat key: the well is independent of the state, and the
// key's shape and shading show whether it is down.
void draw_small_key(QPainter& p, QRectF face, bool pressed) {
  const QRectF well = face.adjusted(-0.5, -0.5, 0.5, 0.5);
  recess(p, rounded(well, 4), QColor(60, 55, 50));
  QRectF key = face.adjusted(1.2, 1.2, -1.2, -1.2);
  // The top edge drops by 1.0 but the bottom by only 0.4, so a pressed key is 0.6 pixels shorter
  // and shows more of the well's shadow above it.
  if (pressed) key = key.adjusted(0.4, 1.0, -0.4, 0.4);
  QLinearGradient g(key.topLeft(), key.bottomLeft());
  g.setColorAt(0.0, pressed ? kKeyDark.darker(110) : kKeyDark.lighter(160));
  g.setColorAt(0.5, pressed ? kKeyDark.darker(130) : kKeyDark);
  g.setColorAt(1.0, kKeyDark.darker(pressed ? 170 : 140));
  const QPainterPath shape = rounded(key, 3.2);
  p.fillPath(shape, g);
  if (!pressed)
    p.strokePath(rounded(key.adjusted(1.5, 0.8, -1.5, -key.height() * 0.55), 1.5),
                 QPen(QColor(255, 255, 255, 70), 0.8));
}

// The pad looks the same in both button states, so the open renders agree in this area.
void draw_controller(QPainter& p, bool /*pressed*/) {
  const QRectF pad = rect_of(Sh_Movement);
  recess(p, rounded(pad.adjusted(-6, -6, 6, 6), 17), QColor(72, 66, 60));
  QLinearGradient g(pad.topLeft(), pad.bottomLeft());
  g.setColorAt(0.0, kKeyDark.lighter(165));
  g.setColorAt(0.45, kKeyDark);
  g.setColorAt(1.0, kKeyDark.darker(150));
  const QPainterPath shape = rounded(pad, 12);
  p.fillPath(shape, g);
  p.strokePath(rounded(pad.adjusted(3, 1.5, -3, -pad.height() * 0.5), 7), QPen(QColor(255, 255, 255, 60), 1));
  // Embossed arrows at both ends, a ridge in the middle.
  const double cy = pad.center().y();
  // The sign mirrors one triangle to both ends: the tip is 27 pixels from the centre and the base
  // 17, so each arrow is 10 long and 12 high. The dark copy one pixel lower goes first and shows
  // as the shadow of a raised arrow.
  for (int side : {-1, 1}) {
    const double tip = pad.center().x() + side * 27, base = pad.center().x() + side * 17;
    QPainterPath arrow;
    arrow.moveTo(tip, cy);
    arrow.lineTo(base, cy - 6);
    arrow.lineTo(base, cy + 6);
    arrow.closeSubpath();
    p.fillPath(arrow.translated(0, 1), QColor(0, 0, 0, 110));
    p.fillPath(arrow, QColor(150, 146, 150));
  }
  p.fillRect(QRectF(pad.center().x() - 1, pad.top() + 5, 2, pad.height() - 10), QColor(0, 0, 0, 90));
  p.fillRect(QRectF(pad.center().x() + 1, pad.top() + 5, 1, pad.height() - 10), QColor(255, 255, 255, 40));
}

// A shallow ring with a small black hole in it, moved down slightly so that it sits in the ring's
// shadow.
void draw_hole(QPainter& p, QPointF centre) {
  QPainterPath ring;
  ring.addEllipse(centre, 4.6, 4.6);
  recess(p, ring, QColor(40, 36, 34));
  QPainterPath hole;
  hole.addEllipse(centre + QPointF(0, 0.4), 2.3, 2.3);
  p.fillPath(hole, QColor(8, 8, 8));
}

void draw_speaker(QPainter& p) {
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 9; ++col) {
      // Odd rows move right by 4.25, half the column step of 8.5, which staggers the holes. The
      // grid starts at (66, 486) and its last row is at y 518.
      const QPointF c(66 + col * 8.5 + (row % 2) * 4.25, 486 + row * 8);
      QPainterPath hole;
      hole.addEllipse(c, 1.9, 1.9);
      // The light copy goes first and 0.7 lower, so only a thin lit edge is left under the dark
      // hole.
      p.fillPath(hole.translated(0, 0.7), QColor(255, 255, 255, 110));
      p.fillPath(hole, QColor(30, 26, 24));
    }
  }
}

// The sunset mark of the maker: a half sun over three stripes.
void draw_maker_mark(QPainter& p, QPointF at, double size, QColor sun, QColor stripes) {
  // The point given is the middle of the sun's flat edge. Qt counts angles anticlockwise from the
  // right, so starting at 180 and sweeping -180 runs from the left end over the top to the right
  // end.
  QPainterPath half;
  half.moveTo(at.x() - size, at.y());
  half.arcTo(QRectF(at.x() - size, at.y() - size, 2 * size, 2 * size), 180, -180);
  half.closeSubpath();
  p.fillPath(half, sun);
  for (int i = 0; i < 3; ++i) {
    // For a size of 7 the stripes are 15.4, 12.25 and 9.1 wide, start 1.5, 3.6 and 5.7 below the
    // sun's edge, and are 1.12 high.
    const double w = size * (2.2 - i * 0.45);
    p.fillRect(QRectF(at.x() - w / 2, at.y() + 1.5 + i * size * 0.3, w, size * 0.16), stripes);
  }
}

void draw_face_plate(QPainter& p, QImage& img) {
  const QPainterPath plate = rounded(kPlate, 10);
  // brushed_metal returns a plain rectangle of 320 x 296 pixels, so the clip below is what gives
  // it the plate's round corners. The fixed seed makes the streaks the same in every render.
  const QImage metal = brushed_metal(kPlate.size().toSize(), QColor(214, 200, 172), QColor(186, 170, 142), 11);
  p.save();
  p.setClipPath(plate);
  p.drawImage(kPlate.topLeft(), metal);
  p.restore();
  p.strokePath(plate, QPen(QColor(120, 104, 80), 1.2));
  p.strokePath(rounded(kPlate.adjusted(1.5, 1.5, -1.5, -1.5), 9), QPen(QColor(255, 250, 235, 120), 1));
  // Printed border lines and the bezel around the screen.
  p.strokePath(rounded(kPlate.adjusted(7, 7, -7, -7), 6), QPen(kInk, 1.2));
  // The screen's place comes from the element table and the bezel is measured from it, 11 pixels
  // wider on each side, so the two move together if the table changes.
  const QRectF screen = rect_of(Sh_screen);
  const QRectF bezel = screen.adjusted(-11, -11, 11, 11);
  QLinearGradient bg(bezel.topLeft(), bezel.bottomLeft());
  bg.setColorAt(0.0, QColor(44, 40, 42));
  bg.setColorAt(1.0, QColor(20, 18, 20));
  p.fillPath(rounded(bezel, 6), bg);
  p.strokePath(rounded(bezel, 6).translated(0, -0.6), QPen(QColor(0, 0, 0, 160), 1));
  p.strokePath(rounded(bezel.adjusted(0.5, 0.5, -0.5, -0.5), 6).translated(0, 0.8), QPen(QColor(255, 255, 255, 60), 1));
  p.fillRect(screen.adjusted(-2, -2, 2, 2), QColor(8, 8, 8));
  p.fillRect(screen, Qt::black);
  // The glass catches a faint reflection on the bezel only; the screen itself stays black for the segments.
  print(p, "TRAMONTO", QPointF(112, 48), font("DejaVu Sans", 9, QFont::Bold, 2.2), kInk);
  draw_maker_mark(p, QPointF(58, 50), 7, kAccent, kInk);
  print(p, "LCD GAME \u00B7 CLOCK", QPointF(284, 48), font("DejaVu Sans", 7.5, QFont::Bold, 1.0), kInk);
  // Name plate under the screen.
  print(p, "ZAMPO", QPointF(190, 266), font("DejaVu Serif", 26, QFont::Black, 4), kInk);
  print(p, "V I S T A L U N G A", QPointF(190, 287), font("DejaVu Sans", 8.5, QFont::Bold, 1.5), kAccent.darker(115));
  // The stripes are 64, 54 and 44 pixels long. The left set starts at x 44 and the right set ends
  // at x 336, so they mirror each other about x 190, the centre of the name between them.
  for (int i = 0; i < 3; ++i) {
    const QColor c = i == 0 ? kAccent : i == 1 ? QColor(196, 64, 50) : kInk;
    p.fillRect(QRectF(44, 254 + i * 4, 64 - i * 10, 2), c);
    p.fillRect(QRectF(336 - (64 - i * 10), 254 + i * 4, 64 - i * 10, 2), c);
  }
  (void)img;
}

// The knuckles run from y 320 to 334, across the lid's lower edge at 326. They have to be painted
// after the lid, or a closed lid would hide their upper part.
void draw_hinges(QPainter& p) {
  for (double x : {40.0, 306.0}) {
    const QRectF knuckle(x, 320, 34, 14);
    QLinearGradient g(knuckle.topLeft(), knuckle.bottomLeft());
    g.setColorAt(0.0, QColor(150, 140, 124));
    g.setColorAt(0.35, QColor(236, 230, 214));
    g.setColorAt(1.0, QColor(120, 110, 96));
    p.fillPath(rounded(knuckle, 5), g);
    p.strokePath(rounded(knuckle, 5), QPen(QColor(90, 80, 68, 160), 0.8));
  }
}

void draw_lower_body(QPainter& p, bool pressed) {
  // A moulded seam between the two halves.
  p.setPen(QPen(QColor(150, 140, 120), 1));
  // At half-pixel heights a line one pixel wide fills exactly one row, 345 for the dark line and
  // 346 for the light one; at whole numbers antialiasing would smear each over two rows.
  p.drawLine(QPointF(24, 345.5), QPointF(356, 345.5));
  p.setPen(QPen(QColor(255, 252, 240, 170), 1));
  p.drawLine(QPointF(24, 346.5), QPointF(356, 346.5));

  draw_controller(p, pressed);
  print(p, "CONTROLLER", QPointF(88, 447), font("DejaVu Sans", 7.5, QFont::Bold, 1.2), kInk);

  const QRectF hit = rect_of(Puls_Hit);
  draw_round_button(p, hit, kHitRed, pressed);
  print(p, "HIT", QPointF(hit.center().x(), 449), font("DejaVu Sans", 8, QFont::Bold, 1.5), kInk);

  // Label strip above the small keys.
  p.fillPath(rounded(QRectF(196, 474, 128, 12), 3), kInk);
  // The two arrays are matched by index, so a key and its label must keep the same position.
  const ElementId keys[] = {Puls_GameA, Puls_GameB, Puls_Time};
  const char* labels[] = {"GAME A", "GAME B", "TIME"};
  for (int i = 0; i < 3; ++i) {
    const QRectF k = rect_of(keys[i]);
    print(p, labels[i], QPointF(k.center().x(), 480.5), font("DejaVu Sans", 6.5, QFont::Bold, 0.4), kShell);
    draw_small_key(p, k, pressed);
  }
  // Converting to QRectF first gives the true middle. QRect::center works in whole pixels: for
  // left 10 and width 20 it gives 19, where QRectF gives 20.
  const QPointF acl = QRectF(rect_of(Sh_ACL)).center(), alarm = QRectF(rect_of(Sh_Alarm)).center();
  draw_hole(p, acl);
  draw_hole(p, alarm);
  print(p, "ACL", QPointF(acl.x(), 560), font("DejaVu Sans", 6.5, QFont::Bold, 0.6), kInk);
  print(p, "ALARM", QPointF(alarm.x(), 560), font("DejaVu Sans", 6.5, QFont::Bold, 0.6), kInk);

  draw_speaker(p);
  print(p, "Ludoria", QPointF(101, 372), font("DejaVu Serif", 15, QFont::Bold), kInk);
  p.fillRect(QRectF(64, 383, 74, 1.5), kAccent);
  print(p, "GAME \u00B7 CLOCK \u00B7 ALARM", QPointF(268, 372), font("DejaVu Sans", 7, QFont::Bold, 0.9), kInk);
  print(p, "ZV-12", QPointF(101, 541), font("DejaVu Sans", 6.5, QFont::Bold, 1.0), kShellShade.darker(140));
}

// Paints the closed lid over a finished open device. The painter must be active on img when this
// is called; it is closed and reopened inside and is active again on return, with its earlier
// settings gone.
void draw_lid(QImage& img, QPainter& p) {
  const QPainterPath lid = rounded(kLid, 14);
  p.end();
  // The lid stands a little off the body: a shadow falls just below its lower edge.
  drop_shadow(img, lid, QPointF(0, 2.5), 3, 0.35);
  p.begin(&img);
  // begin resets the painter to its defaults, so antialiasing has to be asked for again.
  p.setRenderHint(QPainter::Antialiasing);
  plastic(p, lid, kShell, 1.4);
  // The printed artwork panel.
  const QRectF panel = kLid.adjusted(14, 14, -14, -74);
  // The panel spans x 32 to 348 and y 22 to 252. The 74 pixels left below it hold the maker's name
  // and the OPEN tab.
  const QPainterPath art = rounded(panel, 8);
  QLinearGradient sky(panel.topLeft(), panel.bottomLeft());
  sky.setColorAt(0.0, QColor(34, 24, 72));
  sky.setColorAt(0.45, QColor(120, 46, 98));
  sky.setColorAt(0.78, QColor(226, 102, 64));
  sky.setColorAt(1.0, QColor(250, 176, 86));
  p.fillPath(art, sky);
  // The clip holds until the restore after the sheen; the branch, the glow and the lower part of
  // the sun run past the panel and rely on it.
  p.save();
  p.setClipPath(art);
  // Stars in the upper sky.
  for (int i = 0; i < 70; ++i) {
    // hash_noise gives -1 to 1, so adding 1 and halving gives 0 to 1. Stars land across the full
    // width but only in the top 45 percent; radii run from 0.5 to 1.4 and opacity from 20 to 220.
    // The index is the only varying input, so the sky is the same each time.
    const double x = panel.left() + (hash_noise(i, 1, 5) + 1) / 2 * panel.width();
    const double y = panel.top() + (hash_noise(i, 2, 5) + 1) / 2 * panel.height() * 0.45;
    const double r = 0.5 + (hash_noise(i, 3, 5) + 1) * 0.45;
    p.setBrush(QColor(255, 244, 220, 120 + static_cast<int>(hash_noise(i, 4, 5) * 100)));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x, y), r, r);
  }
  // The moon, far away: the long view of the title.
  const QPointF moon(panel.right() - 46, panel.top() + 74);
  QPainterPath disc, bite, crescent;
  disc.addEllipse(moon, 14, 14);
  // Cutting a slightly smaller disc, moved up and to the right, out of the moon leaves a crescent
  // open to the upper right.
  bite.addEllipse(moon + QPointF(6, -5), 12.5, 12.5);
  crescent = disc.subtracted(bite);
  QRadialGradient halo(moon, 34);
  halo.setColorAt(0.0, QColor(255, 240, 200, 70));
  halo.setColorAt(1.0, QColor(255, 240, 200, 0));
  // The pen is still Qt::NoPen from the stars, so the halo, the sun's glow and the birds' ellipses
  // get no outline.
  p.setBrush(halo);
  p.drawEllipse(moon, 34, 34);
  p.fillPath(crescent, QColor(255, 240, 200));
  // The setting sun on the horizon, cut by bands of haze.
  const QPointF sun(panel.center().x(), panel.bottom() - 10);
  QRadialGradient glow(sun, 110);
  glow.setColorAt(0.0, QColor(255, 220, 140, 200));
  glow.setColorAt(1.0, QColor(255, 180, 100, 0));
  p.setBrush(glow);
  p.drawEllipse(sun, 110, 110);
  QPainterPath sun_disc;
  sun_disc.addEllipse(sun, 46, 46);
  for (int i = 0; i < 4; ++i) {
    QPainterPath band;
    // The bands start 26, 18, 10 and 2 pixels above the sun's centre and grow from 2.5 to 4.9
    // high. At 100 wide they cut right through the disc, which is 92 across.
    band.addRect(QRectF(sun.x() - 50, sun.y() - 26 + i * 8, 100, 2.5 + i * 0.8));
    sun_disc = sun_disc.subtracted(band);
  }
  p.fillPath(sun_disc, QColor(255, 214, 120));
  // A branch across the top with four birds, and notes rising.
  const QColor sil(26, 14, 36);
  QPainterPath branch;
  branch.moveTo(panel.right() + 4, panel.top() + 30);
  branch.cubicTo(panel.right() - 80, panel.top() + 44, panel.left() + 120, panel.top() + 24, panel.left() - 4,
                 panel.top() + 48);
  p.strokePath(branch, QPen(sil, 5, Qt::SolidLine, Qt::RoundCap));
  for (int b = 0; b < 4; ++b) {
    // Positions are measured along the curve, which starts at the right: 0.18, 0.38, 0.58 and 0.78
    // of its length. The birds therefore follow the branch if its shape changes.
    const QPointF at = branch.pointAtPercent(0.18 + b * 0.2);
    const double dir = b < 2 ? -1 : 1;  // the two pairs face away from each other
    p.setBrush(sil);
    p.drawEllipse(at + QPointF(0, 2), 9, 3);              // nest
    p.drawEllipse(at + QPointF(0, -5), 6.5, 5);           // body
    p.drawEllipse(at + QPointF(dir * 5, -10), 3.6, 3.4);  // head
    QPainterPath beak, tail;
    beak.moveTo(at + QPointF(dir * 8, -11.5));
    beak.lineTo(at + QPointF(dir * 12, -10));
    beak.lineTo(at + QPointF(dir * 8, -8.5));
    tail.moveTo(at + QPointF(-dir * 5, -6));
    tail.lineTo(at + QPointF(-dir * 12, -10));
    tail.lineTo(at + QPointF(-dir * 11, -5));
    p.fillPath(beak, sil);
    p.fillPath(tail, sil);
  }
  p.setFont(font("DejaVu Sans", 16, QFont::Bold));
  const QString notes[] = {QString(QChar(0x266A)), QString(QChar(0x266B)), QString(QChar(0x266A)),
                           QString(QChar(0x266B))};
  // Each point is the left end of a note's baseline, in device coordinates rather than relative to
  // the panel.
  const QPointF spots[] = {{82, 118}, {112, 96}, {204, 120}, {258, 90}};
  for (int i = 0; i < 4; ++i) {
    p.setPen(QColor(255, 236, 200, 210));
    p.drawText(spots[i], notes[i]);
  }
  // The print is glossy: a broad sheen from the top left.
  QLinearGradient sheen(panel.topLeft(), panel.center());
  // The gradient ends at the panel's centre, and past its end the last, fully transparent stop
  // carries on, so the lower right half stays clear.
  sheen.setColorAt(0.0, QColor(255, 255, 255, 46));
  sheen.setColorAt(0.6, QColor(255, 255, 255, 8));
  sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.fillPath(art, sheen);
  p.restore();
  p.strokePath(art, QPen(QColor(90, 70, 60), 1.2));
  // The title.
  QFont title = font("DejaVu Serif", 46, QFont::Black, 3);
  // Text as a path can be stroked and filled with a gradient. It is laid out at the origin,
  // measured, then moved so that its bounding box is centred 150 pixels below the panel's top,
  // whatever size the font turns out to have.
  QPainterPath word;
  word.addText(0, 0, title, "ZAMPO");
  const QRectF wb = word.boundingRect();
  word.translate(panel.center().x() - wb.center().x(), panel.top() + 150 - wb.center().y());
  // Order matters: soft shadow, dark outline, then the fill, which covers the inner half of the 5
  // pixel outline and leaves 2.5 pixels showing around the letters.
  p.strokePath(word.translated(1.5, 2.5), QPen(QColor(20, 10, 26, 150), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.strokePath(word, QPen(QColor(60, 16, 36), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // wb was measured before the move, so the same vertical shift is added here to find the top of
  // the letters where they now stand.
  QLinearGradient fill(0, wb.top() + panel.top() + 150 - wb.center().y(), 0, panel.top() + 175);
  fill.setColorAt(0.0, QColor(255, 248, 214));
  fill.setColorAt(1.0, QColor(255, 196, 96));
  p.fillPath(word, fill);
  print(p, "V I S T A L U N G A", QPointF(panel.center().x(), panel.top() + 188),
        font("DejaVu Sans", 12, QFont::Bold, 2), QColor(255, 240, 210));

  // Under the panel: maker, product line and the OPEN tab.
  draw_maker_mark(p, QPointF(48, 294), 7, kAccent, kInk);
  print(p, "TRAMONTO", QPointF(92, 293), font("DejaVu Sans", 8.5, QFont::Bold, 1.8), kInk);
  print(p, "LCD GAME", QPointF(298, 293), font("DejaVu Sans", 8.5, QFont::Bold, 1.8), kInk);
  // The tab is inset from the element's rectangle, so the recess and its light lip stay within the
  // area that belongs to it.
  const QRectF open = QRectF(rect_of(Sh_Open)).adjusted(5, 5, -5, -3);
  recess(p, rounded(open, 9), kShellShade);
  QLinearGradient tab(open.topLeft(), open.bottomLeft());
  tab.setColorAt(0.0, kShellShade.darker(112));
  tab.setColorAt(1.0, kShell);
  p.fillPath(rounded(open.adjusted(2, 2, -2, -2), 8), tab);
  QPainterPath arrow;
  const QPointF ac(open.center().x(), open.top() + 10);
  arrow.moveTo(ac + QPointF(0, -4));
  arrow.lineTo(ac + QPointF(6, 3));
  arrow.lineTo(ac + QPointF(-6, 3));
  arrow.closeSubpath();
  p.fillPath(arrow, kInk);
  print(p, "OPEN", QPointF(open.center().x(), open.top() + 22), font("DejaVu Sans", 9, QFont::Bold, 2), kInk);
}

}  // namespace

// The image has the size of Im_Base, and its coordinates serve for the other elements too. Seeds
// are fixed, so two renders differ only where the lid or the buttons do.
QImage render_device(bool lid_closed, bool buttons_pressed) {
  QImage img = backdrop(QSize(element_info(Im_Base).width, element_info(Im_Base).height), 1);
  const QPainterPath body = rounded(kBody, 22);
  drop_shadow(img, body, QPointF(3, 5), 6, 0.55);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  plastic(p, body, kShell, 2.0);
  // The seam where the front and back halves of the shell meet, just inside the edge.
  p.strokePath(rounded(kBody.adjusted(3.5, 3.5, -3.5, -3.5), 19), QPen(QColor(150, 138, 116, 120), 0.8));
  p.strokePath(rounded(kBody.adjusted(4.5, 4.5, -4.5, -4.5), 18), QPen(QColor(255, 252, 240, 90), 0.8));
  // add_grain edits the pixels itself, so the painter is closed first. The grain goes on before
  // plate, keys and print, which therefore stay free of it.
  p.end();
  add_grain(img, body, 3.0, 2);
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  draw_face_plate(p, img);
  draw_lower_body(p, buttons_pressed);
  // Glossy plastic: a broad soft reflection of the light, top left to bottom right.
  QLinearGradient gloss(kBody.topLeft(), kBody.bottomRight());
  gloss.setColorAt(0.0, QColor(255, 255, 255, 36));
  gloss.setColorAt(0.5, QColor(255, 255, 255, 0));
  gloss.setColorAt(1.0, QColor(0, 0, 0, 24));
  p.save();
  // The screen is cut out of the clip so that the gloss cannot tint it and it stays pure black.
  p.setClipPath(body.subtracted(rounded(QRectF(rect_of(Sh_screen)), 0)));
  p.fillRect(kBody, gloss);
  p.restore();
  // The lid comes after the gloss, which therefore does not show on it, and before the hinges,
  // which overlap it.
  if (lid_closed) draw_lid(img, p);
  draw_hinges(p);
  p.end();
  return img;
}

std::array<QImage, ElementCount> render_device_photos() {
  // Rendering the three states once up front saves drawing the whole device again for each
  // element.
  const QImage open_pressed = render_device(false, true);
  const QImage open_up = render_device(false, false);
  const QImage closed = render_device(true, false);
  std::array<QImage, ElementCount> photos;
  for (int i = 0; i < ElementCount; ++i) {
    if (kElements[i].picture != PictureKind::Jpeg) continue;
    const auto id = static_cast<ElementId>(i);
    // The base shows the buttons pressed and the button faces show them raised. As both come from
    // matching renders, a face laid over the base at its element position joins without a visible
    // step.
    const QImage& device = id == Im_Base ? open_pressed : id == Im_BaseTop ? closed : open_up;
    photos[i] = device.copy(rect_of(id));
  }
  return photos;
}

}  // namespace zampo::art
