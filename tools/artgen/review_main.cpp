// Writes the review sheet of the generated pictures:
//   artreview <pictures folder> <review folder>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "tools/artgen/compose.h"

using namespace zampo;

namespace {

void save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) throw std::runtime_error(("cannot write " + path).toStdString());
  std::printf("%s\n", path.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: artreview <pictures folder> <review folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[2]);
  try {
    QDir().mkpath(out);
    const art::PictureBook book = art::load_pictures(QString::fromLocal8Bit(argv[1]));
    save(art::composite(art::closed_device_state(), book), out + "/closed_device.png");
    const QImage all = art::composite(art::all_segments_state(), book);
    save(all, out + "/all_segments.png");
    const QImage play = art::composite(art::play_state(), book);
    save(play, out + "/play_screen.png");
    // The screen area alone, doubled, to judge the segments against each other.
    const QRect screen(rect_of(Sh_screen).left, rect_of(Sh_screen).top, rect_of(Sh_screen).width,
                       rect_of(Sh_screen).height);
    save(all.copy(screen).scaled(screen.size() * 3), out + "/all_segments_screen_x3.png");
    save(play.copy(screen).scaled(screen.size() * 3), out + "/play_screen_x3.png");
    save(art::segments_sheet(book), out + "/segments_sheet.png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artreview: %s\n", e.what());
    return 1;
  }
  return 0;
}
