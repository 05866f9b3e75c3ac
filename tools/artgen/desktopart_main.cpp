// Draws the installed program's icons and its screenshot:
//   desktopart <pictures folder> <output folder>
// writes icon-48.png, icon-128.png, icon-256.png and open-device.png.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "artgen/desktop_art.h"

using namespace zampo;

namespace {

// QImage::save reports failure only through its return value; throwing here makes main stop at the
// first picture that cannot be written.
void save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) throw std::runtime_error(("cannot write " + path).toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: desktopart <pictures folder> <output folder>\n");
    return 2;
  }
  // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come first;
  // offscreen lets the text be drawn without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[2]);
  try {
    // An existing folder is fine here; one that cannot be made shows up as a failed save below.
    QDir().mkpath(out);
    const art::PictureBook book = art::load_pictures(QString::fromLocal8Bit(argv[1]));
    for (int size : {48, 128, 256}) save(art::render_icon(book, size), out + QString("/icon-%1.png").arg(size));
    save(art::render_open_device(book), out + "/open-device.png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "desktopart: %s\n", e.what());
    return 1;
  }
  return 0;
}
