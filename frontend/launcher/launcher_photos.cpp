#include "launcher/launcher_photos.h"

#include "pictures.h"

namespace zampo {

namespace {

QImage load_photo(const QString& dir, const char* name, int width, int height) {
  const QString path = dir + "/" + name + ".jpg";
  return decode_jpeg(path, QSize(width, height));
}

}  // namespace

LauncherPhotos LauncherPhotos::load(const QString& dir) {
  LauncherPhotos photos;
  photos.Im_Piccina = load_photo(dir, "Im_Piccina", 198, 130);
  photos.Im_Foto = load_photo(dir, "Im_Foto", 252, 84);
  return photos;
}

}  // namespace zampo
