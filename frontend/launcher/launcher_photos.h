#pragma once
// The two photographs of the launcher and the About box, read from the
// program's pictures folder beside the game window's assets.

#include <QImage>
#include <QString>

namespace zampo {

struct LauncherPhotos {
  QImage Im_Piccina;  // kPiccinaPhoto
  QImage Im_Foto;     // kFotoPhoto

  // Throws PictureError naming the first file that is missing, unreadable or of the wrong size.
  static LauncherPhotos load(const QString& dir);
};

}  // namespace zampo
