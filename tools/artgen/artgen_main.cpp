// Draws the whole picture set of the run-time folder:
//   artgen <assets/art folder> <pictures folder>
// Every file depends only on the sources, so two runs give identical bytes.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "artgen/bitmap_io.h"
#include "artgen/compose.h"
#include "artgen/device_photo.h"
#include "artgen/launcher_photos.h"
#include "artgen/segment_art.h"

using namespace zampo;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: artgen <art sources> <pictures folder>\n");
    return 2;
  }
  // Fonts are needed for the printing on the device, without any display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString sources = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  try {
    if (!QDir().mkpath(out)) throw art::ArtError(("cannot create " + out).toStdString());
    const auto drawings = art::draw_segments(sources);
    for (int i = 0; i < ElementCount; ++i) {
      if (drawings[i].isNull()) continue;
      const auto& s = kElements[i];
      art::write_bitmap(art::to_palette_image(drawings[i], s.picture), out + "/" + s.name + ".bmp");
    }
    const art::DevicePhotos photos = art::render_device_photos();
    const std::pair<const QImage*, const char*> jpegs[] = {
        {&photos.base, "Im_Base"},      {&photos.base_top, "Im_BaseTop"}, {&photos.hit, "Puls_Hit"},
        {&photos.game_a, "Puls_GameA"}, {&photos.game_b, "Puls_GameB"},   {&photos.time, "Puls_Time"}};
    for (const auto& [image, name] : jpegs) art::write_jpeg(*image, out + "/" + name + ".jpg");
    art::write_jpeg(art::render_boxed_device(), out + "/Im_Piccina.jpg");
    // The author's photograph shows the device in play, from the pictures just drawn.
    art::PictureBook book = drawings;
    for (const auto& [image, name] : jpegs) {
      for (int i = 0; i < ElementCount; ++i) {
        if (QString(kElements[i].name) == name) book[i] = *image;
      }
    }
    const QImage in_play = art::composite(art::play_state(), book);
    art::write_jpeg(art::render_workbench(in_play, drawings[Im_Zampo1down]), out + "/Im_Foto.jpg");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
