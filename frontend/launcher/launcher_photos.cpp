#include "launcher/launcher_photos.h"

#include "pictures.h"

namespace zampo {

namespace {

QImage load_photo(const QString& dir, const char* name, int width, int height) {
  const QString path = dir + "/" + name + ".jpg";
  QImage image = decode_jpeg(path);
  if (image.width() != width || image.height() != height) {
    throw PictureError(QString("%1 is %2 x %3 pixels; %4 needs %5 x %6")
                           .arg(path)
                           .arg(image.width())
                           .arg(image.height())
                           .arg(name)
                           .arg(width)
                           .arg(height)
                           .toStdString());
  }
  return image;
}

}  // namespace

LauncherPhotos LauncherPhotos::load(const QString& dir) {
  LauncherPhotos photos;
  photos.Im_Piccina = load_photo(dir, "Im_Piccina", 198, 130);
  photos.Im_Foto = load_photo(dir, "Im_Foto", 252, 84);
  return photos;
}

}  // namespace zampo
