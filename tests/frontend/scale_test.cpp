// The game window keeps exact device pixels when the desktop asks for scaling.
#include <QApplication>
#include <cstdio>

#include "application.h"
#include "game_window.h"

int main(int argc, char** argv) {
  // A desktop set to twice the size; with the scale ignored the window stays 380 x 580 device pixels.
  qputenv("QT_SCALE_FACTOR", "2");
  qputenv("QT_SCREEN_SCALE_FACTORS", "2");
  if (argc < 2 || std::string_view(argv[1]) != "--unprepared") zampo::prepare_qt_environment();
  QApplication app(argc, argv);
  zampo::PictureSet pictures;
  zampo::GameWindow window(pictures);
  window.show();
  const QSize device_pixels = window.grab().toImage().size();
  std::printf("device pixel ratio %.2f, window %dx%d device pixels\n", window.devicePixelRatioF(),
              device_pixels.width(), device_pixels.height());
  return device_pixels == QSize(380, 580) ? 0 : 1;
}
