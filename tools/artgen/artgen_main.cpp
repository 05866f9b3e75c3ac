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
#include "photo_assets.h"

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
    // Every element's own asset, in the form the element table names.
    const auto drawings = art::draw_segments(sources);
    const auto photos = art::render_device_photos();
    art::PictureBook book;
    for (int i = 0; i < ElementCount; ++i) {
      const auto& s = kElements[i];
      if (!s.has_own_asset()) continue;
      const QString path = out + "/" + s.name + asset_extension(s.picture);
      if (s.picture == PictureKind::Jpeg) {
        book[i] = photos[i];
        art::write_jpeg(photos[i], path);
      } else {
        book[i] = drawings[i];
        art::write_bitmap(art::to_palette_image(drawings[i], s.picture), path);
      }
    }
    const auto photo_path = [&](const PhotoAsset& photo) { return out + "/" + photo.name + ".jpg"; };
    art::write_jpeg(art::render_boxed_device(), photo_path(kPiccinaPhoto));
    // The author's photograph shows the device in play, from the pictures just drawn.
    const QImage in_play = art::composite(art::play_state(), book);
    art::write_jpeg(art::render_workbench(in_play, drawings[Im_Zampo1down]), photo_path(kFotoPhoto));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
