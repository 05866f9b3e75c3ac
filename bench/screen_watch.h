#pragma once
// What the start-up benches read off the X screen: the launcher's size, and
// whether an area of the black desktop has lit up.

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

inline constexpr int kLauncherW = 269, kLauncherH = 369;

// True when the screen area holds a pixel brighter than the black desktop.
inline bool has_bright_pixel(QScreen* screen, const QRect& area) {
  const QImage img = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (qGray(img.pixel(x, y)) > 64) return true;
    }
  }
  return false;
}
