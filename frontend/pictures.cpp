/*
 * Turns picture files into the pixmaps the device is drawn from, and draws them. Loading walks the
 * element table, decodes each element's own file, checks its kind and size, and only then builds
 * the set, so a bad picture ends the load with PictureError and no half-filled set comes out. Each
 * image is kept twice, opaque and with its key colour cleared. Drawing picks between the two by
 * the element's transparent flag.
 */
#include "pictures.h"

#include <jpeglib.h>

#include <QFile>
#include <QPainter>
#include <csetjmp>
#include <cstdio>

namespace zampo {

namespace {

// base must stay the first member: the library knows only its address, and jpeg_error_exit casts
// that back to the whole struct.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted into the struct first,
// since it must be readable once the jump has left the library.
void jpeg_error_exit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

QString describe(PictureKind kind) {
  switch (kind) {
    case PictureKind::Jpeg: return "a JPEG photograph";
    case PictureKind::Bits1: return "a 1-bit palette bitmap";
    case PictureKind::Bits4: return "a 4-bit palette bitmap";
    default: return "a picture";
  }
}

}  // namespace

namespace {

// Decodes into rows handed out by alloc(ctx, width, height) (which returns the
// image, or null). No C++ object lives in this frame, so the error handler's
// longjmp back into it is safe.
using RowAlloc = QImage* (*)(void* ctx, int width, int height);
bool decode_jpeg_rows(const unsigned char* data, unsigned long size, RowAlloc alloc, void* ctx, char* message) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = jpeg_error_exit;
  // Set before the first library call that can fail. setjmp gives 0 here; an error in a later call
  // comes back to this line with 1 and its text in err.message.
  if (setjmp(err.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  // Gives the byte order that Format_RGB32 has on a little-endian machine, so rows go straight
  // into the image. It has to stand between jpeg_read_header, which sets the default, and
  // jpeg_start_decompress, which uses it and computes the output size.
  cinfo.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&cinfo);
  QImage* image = alloc(ctx, static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
  if (!image) {
    std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Each read moves output_scanline on, which both ends the loop and names the next row to fill.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = image->scanLine(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

QImage decode_jpeg(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw PictureError(("Missing picture " + path).toStdString());
  const QByteArray bytes = file.readAll();
  QImage image;
  char message[JMSG_LENGTH_MAX] = {};
  // Captures nothing, so that it converts to the plain function pointer RowAlloc; the image
  // reaches it through ctx. It stays owned by decode_jpeg, outside the frame the error jump
  // returns to.
  const RowAlloc alloc = [](void* ctx, int w, int h) -> QImage* {
    auto* img = static_cast<QImage*>(ctx);
    *img = QImage(w, h, QImage::Format_RGB32);
    return img->isNull() ? nullptr : img;
  };
  if (!decode_jpeg_rows(reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<unsigned long>(bytes.size()), alloc, &image, message)) {
    throw PictureError(("Cannot decode " + path + ": " + QString::fromLocal8Bit(message)).toStdString());
  }
  return image;
}

QImage load_asset(const QString& path, PictureKind kind) {
  if (kind == PictureKind::Jpeg) return decode_jpeg(path);
  if (!QFile::exists(path)) throw PictureError(("Missing picture " + path).toStdString());
  QImage image(path, "BMP");
  if (image.isNull()) throw PictureError(("Cannot read " + path + " as a bitmap").toStdString());
  // Qt has no 4-bit image format and gives such a bitmap as Indexed8, so the colour table is
  // counted too: 16 entries pass, 256 do not.
  const int depth = kind == PictureKind::Bits1 ? 1 : 4;
  if ((depth == 1 && image.format() != QImage::Format_Mono && image.format() != QImage::Format_MonoLSB) ||
      (depth == 4 && (image.format() != QImage::Format_Indexed8 || image.colorCount() > 16))) {
    throw PictureError((path + " is not " + describe(kind)).toStdString());
  }
  return image;
}

// The key is the colour of the bottom left pixel, and every pixel exactly equal to it becomes
// fully transparent: with 0xff00ff00 in that corner, 0xff00ff00 turns to 0 while 0xff00fe00 stays.
// The comparison needs plain ARGB32; the premultiplied form at the end is the one QPainter blends
// fastest.
QImage with_key_colour_removed(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  if (out.isNull()) return out;
  const QRgb key = out.pixel(0, out.height() - 1);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if (line[x] == key) line[x] = 0;
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

PictureSet PictureSet::from_images(const std::array<QImage, ElementCount>& images) {
  PictureSet set;
  for (int i = 0; i < ElementCount; ++i) {
    // An element without an image keeps its empty pixmaps.
    if (images[i].isNull()) continue;
    set.opaque_[i] = QPixmap::fromImage(images[i].convertToFormat(QImage::Format_RGB32));
    set.keyed_[i] = QPixmap::fromImage(with_key_colour_removed(images[i]));
  }
  return set;
}

PictureSet PictureSet::load(const QString& dir) {
  std::array<QImage, ElementCount> images;
  for (int i = 0; i < ElementCount; ++i) {
    const auto& s = kElements[i];
    if (!s.has_own_asset()) continue;
    const QString path = dir + "/" + s.name + asset_extension(s.picture);
    QImage image = load_asset(path, s.picture);
    // Checked here because draw_elements places pixmaps unscaled and uses the table's size to
    // decide what an area touches.
    if (image.width() != s.width || image.height() != s.height) {
      throw PictureError(QString("%1 is %2 x %3 pixels; %4 needs %5 x %6")
                             .arg(path)
                             .arg(image.width())
                             .arg(image.height())
                             .arg(s.name)
                             .arg(s.width)
                             .arg(s.height)
                             .toStdString());
    }
    images[i] = std::move(image);
  }
  return from_images(images);
}

// Draws in table order, so a later element covers an earlier one. A picture that only touches area
// is still drawn whole; keeping the paint within it is left to the painter's clip.
void draw_elements(QPainter& painter, const Display& display, const PictureSet& pictures, const QRect& area) {
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    const auto& s = kElements[i];
    if (s.is_click_area() || !display.visible(id)) continue;
    const PictureRef pic = display.picture(id);
    if (!pictures.has(pic)) continue;
    const QRect r(s.left, s.top, s.width, s.height);
    if (!r.intersects(area)) continue;
    painter.drawPixmap(r.topLeft(), pictures.pixmap(pic, s.transparent));
  }
}

}  // namespace zampo
