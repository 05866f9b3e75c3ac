#pragma once
// Writing the generated pictures in the exact formats the game loads:
// 1-bit and 4-bit palette bitmaps, and baseline JPEG photographs.

#include <QImage>
#include <QString>
#include <stdexcept>

#include "elements/elements.h"

namespace zampo::art {

class ArtError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The palette image for a segment drawing: black is index 0, the other
// colours follow in order of first appearance (row by row), so the same
// drawing always gives the same file. Throws when the drawing has more
// colours than the kind allows (2 for Bits1, 16 for Bits4).
QImage to_palette_image(const QImage& drawing, PictureKind kind);

// Writes a palette image as an uncompressed BMP: Format_Mono with 1 bit per
// pixel, an Indexed8 image (at most 16 colours) with 4 bits per pixel.
void write_bitmap(const QImage& palette_image, const QString& path);

// Baseline JPEG with full-resolution colour (no chroma subsampling), so a
// button face cropped from the device photograph matches it closely.
void write_jpeg(const QImage& image, const QString& path, int quality = 93);

}  // namespace zampo::art
