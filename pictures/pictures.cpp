#include "pictures.h"

#include <jpeglib.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "regular_file.h"

namespace zampo {

namespace {

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpeg_error_exit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// A warning (a cut file, corrupt data) would leave part of the picture grey;
// it is an error like any other.
void jpeg_emit_message(j_common_ptr cinfo, int msg_level) {
  if (msg_level < 0) jpeg_error_exit(cinfo);
}

QString describe(PictureKind kind) {
  switch (kind) {
    case PictureKind::Jpeg: return "a JPEG photograph";
    case PictureKind::Bits1: return "a 1-bit palette bitmap";
    case PictureKind::Bits4: return "a 4-bit palette bitmap";
    default: return "a picture";
  }
}

// Far above any picture of ours; a file this large is not one.
constexpr std::size_t kMaxPictureBytes = 16 << 20;

// The file's bytes; only a regular file is read, so a FIFO cannot block the
// program and a device cannot feed it without end.
QByteArray read_picture_file(const QString& path) {
  try {
    const std::string bytes = read_regular_file(QFile::encodeName(path).toStdString(), kMaxPictureBytes).bytes;
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  } catch (const FileReadError& e) {
    switch (e.kind()) {
      case FileReadError::Kind::Missing: throw PictureError(("Missing picture " + path).toStdString());
      case FileReadError::Kind::NotRegular: throw PictureError((path + " is not a regular file").toStdString());
      case FileReadError::Kind::TooLarge: throw PictureError((path + " is too large for a picture").toStdString());
      default:
        // A folder that may not be searched hides its files too: that is no missing picture.
        throw PictureError((path + " cannot be read: ").toStdString() +
                           std::generic_category().message(e.error_number()));
    }
  }
}

// Whether an uncompressed bitmap holds every row its header promises: the
// reader fills a cut one up without a word.
bool bitmap_complete(const QByteArray& bytes) {
  const auto u32 = [&](int at) {
    quint32 v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<quint8>(bytes[at + k]);
    return v;
  };
  if (bytes.size() < 54) return false;
  const quint32 compression = u32(30);
  if (compression != 0) return true;
  const qint64 width = static_cast<qint32>(u32(18));
  const qint64 height = qAbs(static_cast<qint64>(static_cast<qint32>(u32(22))));
  const qint64 bits = static_cast<quint16>(u32(28) & 0xFFFF);
  const qint64 stride = (width * bits + 31) / 32 * 4;
  return width > 0 && static_cast<qint64>(u32(10)) + stride * height <= bytes.size();
}

[[noreturn]] void wrong_size(const QString& path, QSize actual, QSize expected) {
  throw PictureError(QString("%1 is %2 x %3 pixels; it needs to be %4 x %5")
                         .arg(path)
                         .arg(actual.width())
                         .arg(actual.height())
                         .arg(expected.width())
                         .arg(expected.height())
                         .toStdString());
}

}  // namespace

namespace {

// Decodes into rows handed out by alloc(ctx, width, height) (which returns the
// image, or null). No C++ object lives in this frame, so the error handler's
// longjmp back into it is safe.
// A header whose size is not expected_width x expected_height (when they are
// not 0) stops before anything of that size is allocated; width and height
// then hold what the header claims.
using RowAlloc = QImage* (*)(void* ctx, int width, int height);
struct JpegSize {
  unsigned expected_width, expected_height;
  unsigned width = 0, height = 0;
};
bool decode_jpeg_rows(const unsigned char* data, unsigned long size, JpegSize& dims, RowAlloc alloc, void* ctx,
                      char* message) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = jpeg_error_exit;
  err.base.emit_message = jpeg_emit_message;
  if (setjmp(err.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  dims.width = cinfo.image_width;
  dims.height = cinfo.image_height;
  if (dims.expected_width != 0 && (dims.width != dims.expected_width || dims.height != dims.expected_height)) {
    message[0] = '\0';
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&cinfo);
  QImage* image = alloc(ctx, static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
  if (!image) {
    std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = image->scanLine(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

QImage decode_jpeg(const QString& path, QSize expected) {
  const QByteArray bytes = read_picture_file(path);
  QImage image;
  char message[JMSG_LENGTH_MAX] = {};
  const RowAlloc alloc = [](void* ctx, int w, int h) -> QImage* {
    auto* img = static_cast<QImage*>(ctx);
    *img = QImage(w, h, QImage::Format_RGB32);
    return img->isNull() ? nullptr : img;
  };
  JpegSize dims{expected.isValid() ? static_cast<unsigned>(expected.width()) : 0,
                expected.isValid() ? static_cast<unsigned>(expected.height()) : 0};
  if (!decode_jpeg_rows(reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<unsigned long>(bytes.size()), dims, alloc, &image, message)) {
    if (message[0] == '\0') {
      wrong_size(path, QSize(static_cast<int>(dims.width), static_cast<int>(dims.height)), expected);
    }
    throw PictureError(("Cannot decode " + path + ": " + QString::fromLocal8Bit(message)).toStdString());
  }
  return image;
}

QImage load_asset(const QString& path, PictureKind kind, QSize expected) {
  if (kind == PictureKind::Jpeg) return decode_jpeg(path, expected);
  QByteArray bytes = read_picture_file(path);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "BMP");
  // The header's size first, so a bitmap claiming a huge one is never decoded.
  const QSize claimed = reader.size();
  if (!claimed.isValid()) throw PictureError(("Cannot read " + path + " as a bitmap").toStdString());
  if (expected.isValid() && claimed != expected) wrong_size(path, claimed, expected);
  if (!bitmap_complete(bytes)) throw PictureError((path + " is cut short").toStdString());
  const QImage image = reader.read();
  if (image.isNull()) throw PictureError(("Cannot read " + path + " as a bitmap").toStdString());
  const int depth = kind == PictureKind::Bits1 ? 1 : 4;
  if ((depth == 1 && image.format() != QImage::Format_Mono && image.format() != QImage::Format_MonoLSB) ||
      (depth == 4 && (image.format() != QImage::Format_Indexed8 || image.colorCount() > 16))) {
    throw PictureError((path + " is not " + describe(kind)).toStdString());
  }
  return image;
}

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

// The two forms an element's picture is drawn in.
struct PreparedPicture {
  QImage opaque;
  QImage keyed;
};

namespace {

PreparedPicture prepare(const QImage& image) {
  return {image.convertToFormat(QImage::Format_RGB32), with_key_colour_removed(image)};
}

// The first picture of a share of the table that could not be loaded.
struct LoadFailure {
  int index = ElementCount;
  std::string message;
};

// Loads and prepares the elements first, first + step, ... of the table into
// out; stops at the first one that fails and records it.
void load_share(const QString& dir, int first, int step, std::array<PreparedPicture, ElementCount>& out,
                LoadFailure& failure) {
  for (int i = first; i < ElementCount; i += step) {
    const auto& s = kElements[i];
    if (!s.has_own_asset()) continue;
    try {
      const QString path = dir + "/" + s.name + asset_extension(s.picture);
      const QSize size(s.width, s.height);
      const QImage image = load_asset(path, s.picture, size);
      if (image.size() != size) wrong_size(path, image.size(), size);
      out[i] = prepare(image);
    } catch (const std::exception& e) {
      failure = {i, e.what()};
      return;
    }
  }
}

}  // namespace

PictureSet PictureSet::from_prepared(std::array<PreparedPicture, ElementCount>& prepared) {
  PictureSet set;
  for (int i = 0; i < ElementCount; ++i) {
    if (prepared[i].opaque.isNull()) continue;
    set.opaque_[i] = QPixmap::fromImage(std::move(prepared[i].opaque));
    set.keyed_[i] = QPixmap::fromImage(std::move(prepared[i].keyed));
  }
  return set;
}

PictureSet PictureSet::from_images(const std::array<QImage, ElementCount>& images) {
  std::array<PreparedPicture, ElementCount> prepared;
  for (int i = 0; i < ElementCount; ++i) {
    if (!images[i].isNull()) prepared[i] = prepare(images[i]);
  }
  return from_prepared(prepared);
}

PictureSet PictureSet::load(const QString& dir) {
  // Decoding and converting are plain image work: a second thread takes every
  // other element, which nearly halves the wait at start on two cores. Only
  // the pixmaps are made here, on the GUI thread.
  std::array<PreparedPicture, ElementCount> prepared;
  LoadFailure even, odd;
  std::thread helper(load_share, std::cref(dir), 1, 2, std::ref(prepared), std::ref(odd));
  load_share(dir, 0, 2, prepared, even);
  helper.join();
  // Every element before the earlier of the two failures loaded, so that one
  // is the first failure in table order, as a single pass would report it.
  const LoadFailure& first = even.index < odd.index ? even : odd;
  if (first.index < ElementCount) throw PictureError(first.message);
  return from_prepared(prepared);
}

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
