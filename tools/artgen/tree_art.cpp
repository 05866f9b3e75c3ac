// The tree branch across the top of the screen, drawn by code: a bough that
// comes in from the right and thins to the left, dipping under each nest,
// with leaf clusters above it. Everything stays clear of the pictures that
// lie over the branch as opaque boxes (sleeping birds, sleep marks, labels).
#include <QPainter>
#include <cmath>
#include <vector>

#include "artgen/photo_kit.h"
#include "artgen/segment_art.h"
#include "artgen/sprite_grid.h"
#include "elements/elements.h"

namespace zampo::art {

namespace {

struct Point {
  double x, y;
};

// Where the bough's upper edge runs, in screen coordinates, right to left.
const std::vector<Point> kBough = {{324, 98},  {304, 100}, {290, 106}, {276, 109}, {262, 106}, {246, 102}, {234, 107},
                                   {225, 109}, {212, 106}, {196, 102}, {178, 103}, {164, 108}, {156, 109}, {144, 106},
                                   {128, 102}, {114, 108}, {106, 109}, {95, 103},  {80, 100},  {66, 99},   {56, 99}};

// Leaf clusters: centre and size, screen coordinates.
struct Cluster {
  double x, y, rx, ry;
};
const Cluster kLeaves[] = {{64, 95, 7, 3.5},  {78, 94, 6, 3},    {122, 97, 6, 3.5}, {134, 95, 5, 3},
                           {190, 98, 7, 3.5}, {204, 96, 5, 3},   {252, 98, 6, 3.5}, {262, 95, 4, 2.5},
                           {304, 94, 6, 3.5}, {316, 91, 6, 3.5}, {298, 88, 4, 2}};

double bough_top(double x) {
  for (std::size_t i = 1; i < kBough.size(); ++i) {
    const Point a = kBough[i - 1], b = kBough[i];
    if (x <= a.x && x >= b.x) {
      const double t = (a.x - x) / (a.x - b.x);
      const double s = (1 - std::cos(t * M_PI)) / 2;  // eased between the points
      return a.y + (b.y - a.y) * s;
    }
  }
  return kBough.back().y;
}

class Ink {
 public:
  Ink(QImage& img, int left, int top) : img_(img), left_(left), top_(top) {}
  void put(int x, int y, QRgb c) {
    const int lx = x - left_, ly = y - top_;
    if (lx >= 0 && ly >= 0 && lx < img_.width() && ly < img_.height()) img_.setPixel(lx, ly, c);
  }
  QRgb at(int x, int y) const {
    const int lx = x - left_, ly = y - top_;
    if (lx >= 0 && ly >= 0 && lx < img_.width() && ly < img_.height()) return img_.pixel(lx, ly);
    return qRgb(0, 0, 0);
  }
  void ellipse(double cx, double cy, double rx, double ry, QRgb c) {
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
      for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) put(x, y, c);
      }
    }
  }

 private:
  QImage& img_;
  int left_, top_;
};

}  // namespace

QImage draw_tree(const Palette& palette) {
  const auto& s = element_info(Im_Albero);
  const QRgb bark = palette.colour('B', "tree"), light = palette.colour('L', "tree");
  const QRgb leaf = palette.colour('G', "tree"), dark = palette.colour('v', "tree");
  const QRgb straw = palette.colour('s', "tree");
  QImage img(s.width, s.height, QImage::Format_RGB32);
  img.fill(Qt::black);
  Ink ink(img, s.left, s.top);

  // Leaves first, so the bough lies over their lower edge.
  for (const Cluster& c : kLeaves) {
    for (int k = 0; k < 9; ++k) {
      const double dx = hash_noise(k, static_cast<int>(c.x), 11) * c.rx * 0.7;
      const double dy = hash_noise(k, static_cast<int>(c.y), 12) * c.ry * 0.5;
      ink.ellipse(c.x + dx, c.y + dy, c.rx * 0.45 + 1, c.ry * 0.5 + 0.6, leaf);
    }
    // Shade along the underside and a few veins.
    for (int x = static_cast<int>(c.x - c.rx - 2); x <= static_cast<int>(c.x + c.rx + 2); ++x) {
      for (int y = static_cast<int>(c.y + c.ry + 2); y >= static_cast<int>(c.y - c.ry - 2); --y) {
        if (ink.at(x, y) == leaf) {
          ink.put(x, y, dark);
          break;
        }
      }
    }
    for (int k = 0; k < 4; ++k) {
      const int x = static_cast<int>(c.x + hash_noise(k, 3, static_cast<int>(c.x)) * c.rx * 0.6);
      const int y = static_cast<int>(c.y + hash_noise(k, 4, static_cast<int>(c.y)) * c.ry * 0.4);
      if (ink.at(x, y) == leaf) ink.put(x, y, dark);
    }
  }
  // The bough: thick at the right where the tree stands, thin at the left tip.
  for (int x = s.left; x < s.left + s.width; ++x) {
    const double top = bough_top(x);
    const double t = static_cast<double>(x - s.left) / s.width;
    const int thick = static_cast<int>(std::lround(2 + 3.5 * t));
    for (int k = 0; k < thick; ++k) ink.put(x, static_cast<int>(std::lround(top)) + k, bark);
    ink.put(x, static_cast<int>(std::lround(top)), light);
    if (thick >= 4 && hash_noise(x, 0, 21) > 0.55) ink.put(x, static_cast<int>(std::lround(top)) + 2, light);
  }
  // Twigs: short shoots off the bough.
  const Point twigs[] = {{70, -1}, {140, -1}, {186, 1}, {248, -1}, {312, -1}};
  for (const Point& tw : twigs) {
    const double y0 = bough_top(tw.x);
    for (int k = 1; k <= 5; ++k) ink.put(static_cast<int>(tw.x + tw.y * k * 0.7), static_cast<int>(y0) - k, bark);
  }
  // Nests: a woven bowl under each sleeping bird.
  const ElementId birds[] = {Im_Cincio1d, Im_Cincio2d, Im_Cincio3d, Im_Cincio4d};
  for (ElementId b : birds) {
    const auto& bird = element_info(b);
    const double cx = bird.left + bird.width / 2.0 - 0.5, top = bird.top + bird.height;
    for (int y = 0; y < 4; ++y) {
      const double half = 7.5 - y * 1.4;
      for (int x = static_cast<int>(std::ceil(cx - half)); x <= static_cast<int>(cx + half); ++x) {
        const bool weave = (x + y * 2) % 4 == 0;
        ink.put(x, static_cast<int>(top) + y, weave ? bark : straw);
      }
    }
    ink.put(static_cast<int>(cx - 8), static_cast<int>(top) - 1, straw);
    ink.put(static_cast<int>(cx + 8), static_cast<int>(top) - 1, straw);
  }
  // Keep clear of the pictures that lie over the branch as opaque boxes.
  const ElementId over[] = {Im_Cincio1d,  Im_Cincio2d,  Im_Cincio3d,  Im_Cincio4d,  Im_Cincio1z1, Im_Cincio2z1,
                            Im_Cincio1z2, Im_Cincio2z2, Im_Cincio1z3, Im_Cincio2z3, Im_Cincio3z1, Im_Cincio4z1,
                            Im_Cincio3z2, Im_Cincio4z2, Im_Cincio3z3, Im_Cincio4z3, Im_GameA,     Im_GameB};
  QPainter p(&img);
  for (ElementId e : over) {
    const auto& o = element_info(e);
    p.fillRect(QRect(o.left - s.left, o.top - s.top, o.width, o.height), Qt::black);
  }
  p.end();
  return img;
}

}  // namespace zampo::art
