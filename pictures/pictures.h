#pragma once
// The picture assets of the game window, loaded once at start and checked
// against their elements' sizes.

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <stdexcept>

#include "elements/display.h"

class QPainter;

namespace zampo {

struct PreparedPicture;

class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decodes a JPEG file with libjpeg into an RGB32 image; throws PictureError
// naming the file. With an expected size, a header claiming another size is
// refused before decoding.
QImage decode_jpeg(const QString& path, QSize expected = QSize());

// Loads one asset: JPEG through libjpeg, palette bitmaps through Qt; only
// regular files of a sane size are read.
QImage load_asset(const QString& path, PictureKind kind, QSize expected = QSize());

class PictureSet {
 public:
  // Loads every element's own asset from dir; throws PictureError naming the
  // first file that is missing, unreadable, of the wrong kind or size.
  static PictureSet load(const QString& dir);
  // Builds a set from images already in memory (indexed by element).
  static PictureSet from_images(const std::array<QImage, ElementCount>& images);

  // The picture as drawn by an element: opaque, or with the key colour left out.
  const QPixmap& pixmap(PictureRef picture, bool transparent) const {
    return transparent ? keyed_[picture] : opaque_[picture];
  }
  bool has(PictureRef picture) const { return picture != NoElement && !opaque_[picture].isNull(); }

 private:
  static PictureSet from_prepared(std::array<PreparedPicture, ElementCount>& prepared);

  std::array<QPixmap, ElementCount> opaque_;
  std::array<QPixmap, ElementCount> keyed_;
};

// Draws the visible picture elements of display in table order, each at its
// rectangle, transparent ones without their key colour; only those that meet
// area. The game window and the review sheet both draw with it.
void draw_elements(QPainter& painter, const Display& display, const PictureSet& pictures, const QRect& area);

// The image with every pixel of its bottom-left pixel's colour made transparent.
QImage with_key_colour_removed(const QImage& image);

}  // namespace zampo
