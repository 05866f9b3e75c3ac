#pragma once
// The picture assets of the game window, loaded once at start and checked
// against their elements' sizes.

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <memory>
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

  // Each picture is kept in one form only: with the key colour left out when
  // an element of the table draws it transparent, else as it is.
  static bool kept_keyed(PictureRef picture);
  const QPixmap& pixmap(PictureRef picture) const { return forms_[picture]; }
  bool has(PictureRef picture) const { return picture != NoElement && !forms_[picture].isNull(); }

  // Draws the picture with its top-left corner at point, as an element with
  // the given transparent flag draws it.
  void draw(QPainter& painter, QPoint point, PictureRef picture, bool transparent) const;

 private:
  friend class PictureLoader;
  static PictureSet from_prepared(std::array<PreparedPicture, ElementCount>& prepared);

  std::array<QPixmap, ElementCount> forms_;
  // The key colour of each keyed picture, laid beneath it where it is drawn opaque.
  std::array<QRgb, ElementCount> keys_{};
};

// Loads the set in two steps, so that the program can go on while the
// pictures decode, and holds no decoded picture until they are wanted: at
// construction every element's asset is read and its header checked (kind,
// size, a bitmap's length); start() decodes them on a thread of its own, and
// take() waits for it.
class PictureLoader {
 public:
  // Throws PictureError naming the first file in table order that is missing,
  // unreadable, or of the wrong kind or size by its header. decoded, when
  // given, is called on the decoding thread as its last act, whether the
  // decoding succeeded or not: take() then returns without waiting.
  explicit PictureLoader(const QString& dir, std::function<void()> decoded = {});
  ~PictureLoader();
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // Starts the decoding, once; later calls do nothing.
  void start();
  // Starts the decoding if it has not started, and waits for it; throws
  // PictureError naming the first picture in table order that could not be
  // decoded. Called once.
  PictureSet take();

 private:
  struct Decoding;
  std::unique_ptr<Decoding> work_;
};

// Draws the visible picture elements of display in table order, each at its
// rectangle, transparent ones without their key colour; only those that meet
// area. The game window and the review sheet both draw with it.
void draw_elements(QPainter& painter, const Display& display, const PictureSet& pictures, const QRect& area);

// The image with every pixel of its bottom-left pixel's colour made transparent.
QImage with_key_colour_removed(const QImage& image);

}  // namespace zampo
