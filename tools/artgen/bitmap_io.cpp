/*
 * Turns pictures into files in two ways. A segment drawing first gets a colour table and indexed
 * pixels from to_palette_image, and write_bitmap then packs those indices into BMP bytes. A
 * photograph goes straight to write_jpeg, which feeds it to libjpeg row by row. write_bitmap takes
 * the bit depth from the image format alone, so it relies on the colour limits checked when the
 * palette image was made.
 */
#include "artgen/bitmap_io.h"

#include <jpeglib.h>

#include <QFile>
#include <QVector>
#include <cstdio>
#include <vector>

namespace zampo::art {

QImage to_palette_image(const QImage& drawing, PictureKind kind) {
  const QImage rgb = drawing.convertToFormat(QImage::Format_RGB32);
  // Black is entered before the scan, so it holds index 0 and counts towards the limit even when
  // the drawing has none: a Bits1 drawing in red and white gives three colours and throws.
  QVector<QRgb> colours{qRgb(0, 0, 0)};
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb c = rgb.pixel(x, y) | 0xff000000u;
      if (!colours.contains(c)) colours.push_back(c);
    }
  }
  const int limit = kind == PictureKind::Bits1 ? 2 : 16;
  if (colours.size() > limit) {
    throw ArtError(QString("drawing has %1 colours, at most %2 allowed").arg(colours.size()).arg(limit).toStdString());
  }
  if (kind == PictureKind::Bits1) {
    // A one-colour drawing still gets a two-entry table: black and its ink.
    while (colours.size() < 2) colours.push_back(qRgb(0, 0, 0));
  }
  QImage out(rgb.size(), kind == PictureKind::Bits1 ? QImage::Format_Mono : QImage::Format_Indexed8);
  out.setColorTable(colours);
  out.fill(0);
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) {
      // The alpha mask must match the one used while collecting; otherwise indexOf could miss the
      // colour and return -1. In an all-black Bits1 drawing both entries are black, and the first
      // match, 0, is used.
      out.setPixel(x, y, static_cast<uint>(colours.indexOf(rgb.pixel(x, y) | 0xff000000u)));
    }
  }
  return out;
}

namespace {

// BMP numbers are little-endian, so the low byte goes first; put32 keeps the same order with its
// halves.
void put16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xff));
  b.append(static_cast<char>((v >> 8) & 0xff));
}
void put32(QByteArray& b, quint32 v) {
  put16(b, static_cast<int>(v & 0xffff));
  put16(b, static_cast<int>(v >> 16));
}

}  // namespace

// Written by hand rather than through QImage::save, whose BMP writer leaves
// the padding at the end of each row uninitialised: the same picture would
// give different files from run to run.
void write_bitmap(const QImage& palette_image, const QString& path) {
  const int bits = palette_image.format() == QImage::Format_Mono ? 1 : 4;
  const int w = palette_image.width(), h = palette_image.height();
  const QVector<QRgb> table = palette_image.colorTable();
  // Each BMP row is padded to a multiple of 4 bytes. Ten pixels at 4 bits are 40 bits, which round
  // up to two 32-bit words, so 8 bytes.
  const int row_bytes = ((w * bits + 31) / 32) * 4;
  // File header, info header and 4 bytes for each colour; the pixels start right after, so this is
  // also the offset written below. Two colours give 62, sixteen give 118.
  const int header = 14 + 40 + 4 * static_cast<int>(table.size());
  QByteArray b;
  b.append("BM");
  put32(b, static_cast<quint32>(header + row_bytes * h));
  put32(b, 0);
  put32(b, static_cast<quint32>(header));
  put32(b, 40);
  put32(b, static_cast<quint32>(w));
  // A positive height declares the rows as stored bottom-up, which the pixel loop below has to
  // follow.
  put32(b, static_cast<quint32>(h));
  put16(b, 1);
  put16(b, bits);
  put32(b, 0);  // no compression
  put32(b, static_cast<quint32>(row_bytes * h));
  put32(b, 3780);  // 96 dots per inch
  put32(b, 3780);
  put32(b, static_cast<quint32>(table.size()));
  put32(b, static_cast<quint32>(table.size()));
  for (QRgb c : table) {
    b.append(static_cast<char>(qBlue(c)));
    b.append(static_cast<char>(qGreen(c)));
    b.append(static_cast<char>(qRed(c)));
    b.append('\0');
  }
  for (int y = h - 1; y >= 0; --y) {  // bottom row first
    // Starting from zeros fixes the padding bytes and lets the pixels be ORed in.
    QByteArray row(row_bytes, '\0');
    for (int x = 0; x < w; ++x) {
      const int index = palette_image.pixelIndex(x, y);
      if (bits == 1) {
        // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, bit 5.
        row[x / 8] = static_cast<char>(row[x / 8] | (index << (7 - x % 8)));
      } else {
        // Even columns take the high half of the byte, odd ones the low half: x = 5 is the low
        // half of byte 2.
        row[x / 2] = static_cast<char>(row[x / 2] | (index << (x % 2 ? 0 : 4)));
      }
    }
    b.append(row);
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(b) != b.size()) {
    throw ArtError(("cannot write " + path).toStdString());
  }
}

void write_jpeg(const QImage& image, const QString& path, int quality) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (!file) throw ArtError(("cannot write " + path).toStdString());
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.optimize_coding = TRUE;
  // Has to come after jpeg_set_defaults, which would set the sampling factors back to halved
  // colour resolution.
  for (int c = 0; c < 3; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  // Holds the pixel bytes alone, since QImage pads its lines to 4 bytes, and gives libjpeg the
  // non-const row it asks for.
  std::vector<unsigned char> row(static_cast<std::size_t>(rgb.width()) * 3);
  // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter.
  while (cinfo.next_scanline < cinfo.image_height) {
    const uchar* line = rgb.constScanLine(static_cast<int>(cinfo.next_scanline));
    std::copy(line, line + row.size(), row.begin());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

}  // namespace zampo::art
