#include "tools/artgen/bitmap_io.h"

#include <jpeglib.h>

#include <QFile>
#include <QVector>
#include <cstdio>
#include <vector>

namespace zampo::art {

QImage to_palette_image(const QImage& drawing, PictureKind kind) {
  const QImage rgb = drawing.convertToFormat(QImage::Format_RGB32);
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
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) {
      out.setPixel(x, y, static_cast<uint>(colours.indexOf(rgb.pixel(x, y) | 0xff000000u)));
    }
  }
  return out;
}

void write_bitmap(const QImage& palette_image, const QString& path) {
  if (!palette_image.save(path, "BMP")) throw ArtError(("cannot write " + path).toStdString());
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
  for (int c = 0; c < 3; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(rgb.width()) * 3);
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
