#pragma once
// The two photographs of the launcher and the About box, read from the
// program's pictures folder beside the game window's assets.

#include <QImage>
#include <QString>

namespace zampo {

struct LauncherPhotos {
  QImage Im_Piccina;  // the boxed handheld, 198 x 130
  QImage Im_Foto;     // the author, 252 x 84

  // Throws PictureError naming the first file that is missing, unreadable or of the wrong size.
  static LauncherPhotos load(const QString& dir);
};

}  // namespace zampo
