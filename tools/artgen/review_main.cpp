// Writes the review sheet of the generated pictures:
//   artreview <pictures folder> <review folder>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <exception>
#include <initializer_list>

#include "artgen/compose.h"

using namespace zampo;

namespace {

// Qt reports a failed save only through the return value, so it becomes an exception here; main
// prints it and returns 1. The path goes to standard output only once the picture is written.
void save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) throw std::runtime_error(("cannot write " + path).toStdString());
  std::printf("%s\n", path.toLocal8Bit().constData());
}

// The rectangle of Sh_screen in the coordinates of the whole composited device, which is what
// copy() needs.
QRect screen_rect() {
  const auto& s = element_info(Sh_screen);
  return {s.left, s.top, s.width, s.height};
}

// The screen with the backdrop and the given figures: one moment of the intro.
QImage moment(const art::PictureBook& book, std::initializer_list<ElementId> shown) {
  // Each call starts from a fresh closed-device state, so nothing shown for one moment carries
  // over into the next. The scenery common to all frames is added here, and the caller's list
  // holds only the figures.
  zampo::Display d = art::closed_device_state();
  d.hide(Im_BaseTop);
  for (ElementId e : {Im_Albero, Im_Albero2, Im_Erba1, Im_Erba2, Im_Plat1, Im_Plat2, Im_Plat3, Im_Plat4, Im_GameA})
    d.show(e);
  for (ElementId e : shown) d.show(e);
  // The composite covers the whole device; only the screen part is kept.
  return art::composite(d, book).copy(screen_rect());
}

// Four moments of the intro side by side: dozing, waking, the lunge, the crash.
QImage intro_strip(const art::PictureBook& book) {
  const QImage frames[] = {
      moment(book, {Im_Cincio1d,  Im_Cincio2d,  Im_Cincio3d,      Im_Cincio4d,      Im_Cincio1z1, Im_Cincio2z1,
                    Im_Cincio3z1, Im_Cincio4z1, Im_Cincio1z2,     Im_Cincio2z2,     Im_Cincio3z2, Im_Cincio4z2,
                    Im_Cincio1z3, Im_Cincio2z3, Im_Cincio3z3,     Im_Cincio4z3,     Im_Piano1,    Im_Pirra1,
                    Im_Pirra1z1,  Im_Tastino1,  Im_Tastino1hand2, Im_Tastino1hand3, Im_Nota12,    Im_Nota22,
                    Im_Nota32,    Im_Nota42,    Im_Nota14,        Im_Nota24,        Im_Nota34,    Im_Nota44}),
      moment(book, {Im_Cincio1u,      Im_Cincio2u,      Im_Cincio3u, Im_Cincio4u, Im_Piano1, Im_Pirra2, Im_Tastino1,
                    Im_Tastino1hand1, Im_Tastino1hand3, Im_Nota11,   Im_Nota21,   Im_Nota31, Im_Nota41, Im_Nota13,
                    Im_Nota23,        Im_Nota33,        Im_Nota43,   Im_Nota15,   Im_Nota25, Im_Nota35, Im_Nota45}),
      moment(book, {Im_Cincio1u, Im_Cincio2u, Im_Cincio3u,      Im_Cincio4u,      Im_Piano1, Im_Pirra3,
                    Im_Crash,    Im_Tastino1, Im_Tastino1hand1, Im_Tastino1hand3, Im_Nota11, Im_Nota21,
                    Im_Nota31,   Im_Nota41,   Im_Nota13,        Im_Nota23,        Im_Nota33, Im_Nota43,
                    Im_Nota15,   Im_Nota25,   Im_Nota35,        Im_Nota45}),
      moment(book, {Im_Cincio1d, Im_Cincio2d, Im_Cincio3d, Im_Cincio4d, Im_Piano2, Im_Pirra3, Im_Tastino2, Im_Nota11,
                    Im_Nota21, Im_Nota31, Im_Nota41, Im_Nota13, Im_Nota23, Im_Nota33, Im_Nota43, Im_Nota15, Im_Nota25,
                    Im_Nota35, Im_Nota45}),
  };
  // Every frame is drawn at twice the screen size, with a 6 pixel gap between the two columns and
  // the two rows. A 300 x 200 screen would give 600 x 400 cells and a 1206 x 806 strip.
  const QSize one = screen_rect().size() * 2;
  QImage strip(one.width() * 2 + 6, one.height() * 2 + 6, QImage::Format_RGB32);
  strip.fill(QColor(40, 40, 44));
  QPainter p(&strip);
  for (int i = 0; i < 4; ++i) {
    // i % 2 is the column and i / 2 the row, so frame 2 lands at the left of the second row.
    // Drawing into a rectangle of size one does the enlarging.
    p.drawImage(QRect(QPoint((i % 2) * (one.width() + 6), (i / 2) * (one.height() + 6)), one), frames[i]);
  }
  return strip;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: artreview <pictures folder> <review folder>\n");
    return 2;
  }
  // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come first.
  // With the offscreen plugin the tool runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[2]);
  try {
    // Missing parent folders are made too. If the folder cannot be made, the first save throws.
    QDir().mkpath(out);
    const art::PictureBook book = art::load_pictures(QString::fromLocal8Bit(argv[1]));
    save(art::composite(art::closed_device_state(), book), out + "/closed_device.png");
    const QImage all = art::composite(art::all_segments_state(), book);
    save(all, out + "/all_segments.png");
    const QImage play = art::composite(art::play_state(), book);
    save(play, out + "/play_screen.png");
    // The screen area alone, doubled, to judge the segments against each other.
    const QRect screen = screen_rect();
    // Both sides grow by the same factor and scaled() does not smooth by default, so one screen
    // pixel becomes a crisp 3 x 3 block.
    save(all.copy(screen).scaled(screen.size() * 3), out + "/all_segments_screen_x3.png");
    save(play.copy(screen).scaled(screen.size() * 3), out + "/play_screen_x3.png");
    save(art::segments_sheet(book), out + "/segments_sheet.png");
    save(intro_strip(book), out + "/intro_strip.png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artreview: %s\n", e.what());
    return 1;
  }
  return 0;
}
