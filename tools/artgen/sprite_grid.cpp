/*
 * Turns text files into pictures: Palette::load maps characters to colours, load_grid keeps the
 * rows as text, and paint_grid looks up each character. A character without a colour is therefore
 * found only when painting. Failures are thrown as ArtError with the source named.
 */
#include "artgen/sprite_grid.h"

#include <QFile>
#include <QTextStream>

#include "artgen/bitmap_io.h"

namespace zampo::art {

namespace {

QStringList read_lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw ArtError(("cannot read " + path).toStdString());
  QStringList lines;
  QTextStream in(&file);
  while (!in.atEnd()) lines << in.readLine();
  return lines;
}

}  // namespace

Palette Palette::load(const QString& path) {
  Palette p;
  for (const QString& raw : read_lines(path)) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith("//")) continue;
    // Only the first two fields count, the rest of the line being a free remark: "o E8902A  dog
    // fur" stores ffe8902a under 'o'. A character listed twice keeps its last colour.
    const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
    bool ok = false;
    const uint rgb = parts.size() >= 2 ? parts[1].toUInt(&ok, 16) : 0;
    if (!ok || parts[0].size() != 1) throw ArtError(("bad palette line in " + path + ": " + raw).toStdString());
    p.inks_[parts[0][0].unicode()] = 0xff000000u | rgb;
  }
  return p;
}

QRgb Palette::colour(QChar c, const QString& where) const {
  const auto it = inks_.find(c.unicode());
  if (it == inks_.end()) throw ArtError(QString("%1: no colour for '%2'").arg(where, QString(c)).toStdString());
  return it->second;
}

SpriteGrid load_grid(const QString& path) {
  SpriteGrid grid;
  for (const QString& line : read_lines(path)) {
    // Tested on the untrimmed line, so '#' marks a comment only in the first column.
    if (line.startsWith('#')) continue;
    if (line.trimmed().isEmpty()) continue;
    // Equal widths let paint_grid index every row up to the width of the first. Spaces count, as
    // rows are kept untrimmed.
    if (!grid.rows.isEmpty() && line.size() != grid.rows.front().size()) {
      throw ArtError(QString("%1: row %2 is %3 wide, the first is %4")
                         .arg(path)
                         .arg(grid.rows.size() + 1)
                         .arg(line.size())
                         .arg(grid.rows.front().size())
                         .toStdString());
    }
    grid.rows << line;
  }
  return grid;
}

QImage paint_grid(const SpriteGrid& grid, const Palette& palette, const QString& where) {
  QImage out(grid.width(), grid.height(), QImage::Format_RGB32);
  for (int y = 0; y < grid.height(); ++y) {
    for (int x = 0; x < grid.width(); ++x) out.setPixel(x, y, palette.colour(grid.rows[y][x], where));
  }
  return out;
}

}  // namespace zampo::art
