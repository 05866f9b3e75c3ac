#pragma once
// Text pixel grids: the reviewable source of the small segment drawings.
//
// A palette file maps one character to one colour ("o E8902A  dog fur").
// A grid file holds one drawing, exactly its element's size, one text row
// per pixel row; '#' starts a comment line. '.' is the black of the screen.
// A picture that lies over part of another (a hammer over the dog's
// shoulder) repeats that part pixel for pixel, so the two always agree.

#include <QImage>
#include <QString>
#include <QStringList>
#include <map>

namespace zampo::art {

class Palette {
 public:
  static Palette load(const QString& path);
  QRgb colour(QChar c, const QString& where) const;
  bool has(QChar c) const { return inks_.count(c.unicode()) != 0; }

 private:
  std::map<char16_t, QRgb> inks_;
};

struct SpriteGrid {
  QStringList rows;
  int width() const { return rows.isEmpty() ? 0 : static_cast<int>(rows.front().size()); }
  int height() const { return static_cast<int>(rows.size()); }
};

SpriteGrid load_grid(const QString& path);

// Paints the grid in the palette's inks; where names the source in errors.
QImage paint_grid(const SpriteGrid& grid, const Palette& palette, const QString& where);

}  // namespace zampo::art
