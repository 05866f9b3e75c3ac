#include "tools/artgen/segment_art.h"

#include <QFile>

#include "tools/artgen/bitmap_io.h"
#include "tools/artgen/sprite_grid.h"

namespace zampo::art {

namespace {

ElementId element_named(const QString& name) {
  for (int i = 0; i < ElementCount; ++i) {
    if (name == kElements[i].name) return static_cast<ElementId>(i);
  }
  return NoElement;
}

bool is_segment(ElementId id) {
  const auto k = spec(id).picture;
  return k == PictureKind::Bits1 || k == PictureKind::Bits4;
}

class SegmentPainter {
 public:
  explicit SegmentPainter(const QString& art_dir) : dir_(art_dir), palette_(Palette::load(art_dir + "/palette.txt")) {}

  const QImage& drawing(ElementId id, int depth = 0) {
    QImage& slot = drawings_[id];
    if (!slot.isNull()) return slot;
    if (depth > 4) throw ArtError(std::string("underlay chain too deep at ") + spec(id).name);
    const auto& s = spec(id);
    const QString where = dir_ + "/segments/" + s.name + ".txt";
    QImage image;
    if (id == Im_Albero) {
      image = draw_tree(palette_);
    } else {
      const SpriteGrid grid = load_grid(where);
      QImage under;
      QPoint offset;
      if (!grid.under.isEmpty()) {
        const ElementId u = element_named(grid.under);
        if (u == NoElement || !is_segment(u))
          throw ArtError((where + ": no drawing named " + grid.under).toStdString());
        under = drawing(u, depth + 1);
        offset = QPoint(s.left - spec(u).left, s.top - spec(u).top);
      }
      image = paint_grid(grid, palette_, under, offset, where);
    }
    if (image.width() != s.width || image.height() != s.height) {
      throw ArtError(QString("%1 is %2 x %3; the element is %4 x %5")
                         .arg(where)
                         .arg(image.width())
                         .arg(image.height())
                         .arg(s.width)
                         .arg(s.height)
                         .toStdString());
    }
    if (s.transparent && image.pixel(0, s.height - 1) != qRgb(0, 0, 0)) {
      throw ArtError((where + ": a transparent drawing needs a black bottom-left pixel").toStdString());
    }
    slot = image;
    return slot;
  }

  std::array<QImage, ElementCount> all() {
    for (int i = 0; i < ElementCount; ++i) {
      if (is_segment(static_cast<ElementId>(i))) drawing(static_cast<ElementId>(i));
    }
    return drawings_;
  }

 private:
  QString dir_;
  Palette palette_;
  std::array<QImage, ElementCount> drawings_;
};

}  // namespace

std::array<QImage, ElementCount> draw_segments(const QString& art_dir) { return SegmentPainter(art_dir).all(); }

}  // namespace zampo::art
