/*
 * Builds the drawing of each bitmap element: draw_segments loads the palette once and walks the
 * element table, and draw_segment gets the picture from a text grid or, for the tree, from code. A
 * picture is checked against its table entry before it is stored at the element's own index.
 */
#include "artgen/segment_art.h"

#include "artgen/bitmap_io.h"
#include "artgen/sprite_grid.h"

namespace zampo::art {

namespace {

QImage draw_segment(const ElementSpec& s, ElementId id, const Palette& palette, const QString& art_dir) {
  const QString where = art_dir + "/segments/" + s.name + ".txt";
  const QImage image = id == Im_Albero ? draw_tree(palette) : paint_grid(load_grid(where), palette, where);
  if (image.width() != s.width || image.height() != s.height) {
    throw ArtError(QString("%1 is %2 x %3; the element is %4 x %5")
                       .arg(where)
                       .arg(image.width())
                       .arg(image.height())
                       .arg(s.width)
                       .arg(s.height)
                       .toStdString());
  }
  // Image rows count from the top, so height - 1 is the bottom one. The size check above keeps
  // this pixel within the image.
  if (s.transparent && image.pixel(0, s.height - 1) != qRgb(0, 0, 0)) {
    throw ArtError((where + ": a transparent drawing needs a black bottom-left pixel").toStdString());
  }
  return image;
}

}  // namespace

std::array<QImage, ElementCount> draw_segments(const QString& art_dir) {
  const Palette palette = Palette::load(art_dir + "/palette.txt");
  std::array<QImage, ElementCount> drawings;
  for (int i = 0; i < ElementCount; ++i) {
    const auto& s = kElements[i];
    if (s.picture == PictureKind::Bits1 || s.picture == PictureKind::Bits4) {
      drawings[i] = draw_segment(s, static_cast<ElementId>(i), palette, art_dir);
    }
  }
  return drawings;
}

}  // namespace zampo::art
