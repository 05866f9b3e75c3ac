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
#include <utility>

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
// then hold what the header claims. Without alloc only the header is read.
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
  if (!alloc) {
    jpeg_destroy_decompress(&cinfo);
    return true;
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

namespace {

// Decodes a JPEG file's bytes, or with header_only just checks its header and
// size and returns a null image.
QImage decode_jpeg_bytes(const QByteArray& bytes, const QString& path, QSize expected, bool header_only) {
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
                        static_cast<unsigned long>(bytes.size()), dims, header_only ? nullptr : alloc, &image,
                        message)) {
    if (message[0] == '\0') {
      wrong_size(path, QSize(static_cast<int>(dims.width), static_cast<int>(dims.height)), expected);
    }
    throw PictureError(("Cannot decode " + path + ": " + QString::fromLocal8Bit(message)).toStdString());
  }
  return image;
}

// Checks what a picture's header says before anything is decoded: the kind,
// the size and, for a bitmap, that the file holds every row.
void check_header(const QByteArray& bytes, const QString& path, PictureKind kind, QSize expected) {
  if (kind == PictureKind::Jpeg) {
    decode_jpeg_bytes(bytes, path, expected, true);
    return;
  }
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  QImageReader reader(&buffer, "BMP");
  // Qt's own bitmap reader alone: guessing from the contents would load every
  // image-format plugin installed, for nothing.
  reader.setAutoDetectImageFormat(false);
  // The header's size first, so a bitmap claiming a huge one is never decoded.
  const QSize claimed = reader.size();
  if (!claimed.isValid()) throw PictureError(("Cannot read " + path + " as a bitmap").toStdString());
  if (expected.isValid() && claimed != expected) wrong_size(path, claimed, expected);
  if (!bitmap_complete(bytes)) throw PictureError((path + " is cut short").toStdString());
}

// Decodes a picture whose header check_header passed.
QImage decode_asset(const QByteArray& bytes, const QString& path, PictureKind kind, QSize expected) {
  if (kind == PictureKind::Jpeg) return decode_jpeg_bytes(bytes, path, expected, false);
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  QImageReader reader(&buffer, "BMP");
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  if (image.isNull()) throw PictureError(("Cannot read " + path + " as a bitmap").toStdString());
  const int depth = kind == PictureKind::Bits1 ? 1 : 4;
  if ((depth == 1 && image.format() != QImage::Format_Mono && image.format() != QImage::Format_MonoLSB) ||
      (depth == 4 && (image.format() != QImage::Format_Indexed8 || image.colorCount() > 16))) {
    throw PictureError((path + " is not " + describe(kind)).toStdString());
  }
  if (expected.isValid() && image.size() != expected) wrong_size(path, image.size(), expected);
  return image;
}

}  // namespace

QImage decode_jpeg(const QString& path, QSize expected) {
  return decode_jpeg_bytes(read_picture_file(path), path, expected, false);
}

QImage load_asset(const QString& path, PictureKind kind, QSize expected) {
  const QByteArray bytes = read_picture_file(path);
  check_header(bytes, path, kind, expected);
  return decode_asset(bytes, path, kind, expected);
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

// An element's picture in the one form it is drawn in.
struct PreparedPicture {
  QImage form;
  QRgb key = 0;
};

bool PictureSet::kept_keyed(PictureRef picture) {
  for (int i = 0; i < ElementCount; ++i) {
    const auto& s = kElements[i];
    const bool draws_it =
        (s.has_own_asset() && i == picture) || (s.picture == PictureKind::Copy && s.copy_of == picture);
    if (draws_it && s.transparent) return true;
  }
  return false;
}

namespace {

PreparedPicture prepare(const QImage& image, PictureRef picture) {
  if (!PictureSet::kept_keyed(picture)) return {image.convertToFormat(QImage::Format_RGB32)};
  return {with_key_colour_removed(image), image.pixel(0, image.height() - 1)};
}

// The first picture in table order that could not be loaded.
struct LoadFailure {
  int index = ElementCount;
  std::string message;
};

QString asset_path(const QString& dir, const ElementSpec& s) { return dir + "/" + s.name + asset_extension(s.picture); }

// Decodes and prepares the elements first to end - 1 of the table whose bytes
// were read; stops at the first one that fails and records it.
void decode_range(const QString& dir, const std::array<QByteArray, ElementCount>& bytes, int end,
                  std::array<PreparedPicture, ElementCount>& out, LoadFailure& failure) {
  for (int i = 0; i < end; ++i) {
    const auto& s = kElements[i];
    if (!s.has_own_asset()) continue;
    try {
      out[i] = prepare(decode_asset(bytes[i], asset_path(dir, s), s.picture, QSize(s.width, s.height)),
                       static_cast<PictureRef>(i));
    } catch (const std::exception& e) {
      failure = {i, e.what()};
      return;
    }
  }
}

}  // namespace

struct PictureLoader::Decoding {
  QString dir;
  std::array<QByteArray, ElementCount> bytes;
  std::array<PreparedPicture, ElementCount> prepared;
  LoadFailure failure;
  std::function<void()> decoded;
  bool started = false;
  std::thread thread;
};

PictureLoader::PictureLoader(const QString& dir, std::function<void()> decoded) : work_(std::make_unique<Decoding>()) {
  work_->decoded = std::move(decoded);
  work_->dir = dir;
  for (int i = 0; i < ElementCount; ++i) {
    const auto& s = kElements[i];
    if (!s.has_own_asset()) continue;
    const QString path = asset_path(dir, s);
    try {
      work_->bytes[i] = read_picture_file(path);
      check_header(work_->bytes[i], path, s.picture, QSize(s.width, s.height));
    } catch (const std::exception& e) {
      // A picture earlier in the table may be broken past its header: that
      // one is named, as a single pass through the table would name it.
      LoadFailure earlier;
      decode_range(dir, work_->bytes, i, work_->prepared, earlier);
      throw PictureError(earlier.index < i ? earlier.message : e.what());
    }
  }
}

void PictureLoader::start() {
  if (std::exchange(work_->started, true)) return;
  work_->thread = std::thread([work = work_.get()] {
    decode_range(work->dir, work->bytes, ElementCount, work->prepared, work->failure);
    if (work->decoded) work->decoded();
  });
}

PictureLoader::~PictureLoader() {
  if (work_ && work_->thread.joinable()) work_->thread.join();
}

PictureSet PictureLoader::take() {
  start();
  work_->thread.join();
  work_->bytes = {};  // the files' bytes are done with
  if (work_->failure.index < ElementCount) throw PictureError(work_->failure.message);
  return PictureSet::from_prepared(work_->prepared);
}

PictureSet PictureSet::from_prepared(std::array<PreparedPicture, ElementCount>& prepared) {
  PictureSet set;
  for (int i = 0; i < ElementCount; ++i) {
    if (prepared[i].form.isNull()) continue;
    set.forms_[i] = QPixmap::fromImage(std::move(prepared[i].form));
    set.keys_[i] = prepared[i].key;
  }
  return set;
}

PictureSet PictureSet::from_images(const std::array<QImage, ElementCount>& images) {
  std::array<PreparedPicture, ElementCount> prepared;
  for (int i = 0; i < ElementCount; ++i) {
    if (!images[i].isNull()) prepared[i] = prepare(images[i], static_cast<PictureRef>(i));
  }
  return from_prepared(prepared);
}

PictureSet PictureSet::load(const QString& dir) { return PictureLoader(dir).take(); }

void draw_elements(QPainter& painter, const Display& display, const PictureSet& pictures, const QRect& area) {
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    const auto& s = kElements[i];
    if (s.is_click_area() || !display.visible(id)) continue;
    const PictureRef pic = display.picture(id);
    if (!pictures.has(pic)) continue;
    const QRect r(s.left, s.top, s.width, s.height);
    if (!r.intersects(area)) continue;
    pictures.draw(painter, r.topLeft(), pic, s.transparent);
  }
}

void PictureSet::draw(QPainter& painter, QPoint point, PictureRef picture, bool transparent) const {
  const QPixmap& form = forms_[picture];
  // A keyed picture drawn opaque: its key colour where it was left out.
  if (!transparent && form.hasAlphaChannel()) painter.fillRect(QRect(point, form.size()), QColor(keys_[picture]));
  painter.drawPixmap(point, form);
}

}  // namespace zampo
