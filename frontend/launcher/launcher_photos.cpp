/*
 * Reads the launcher's two photographs, joining folder, asset name and ".jpg" into each path and
 * passing the asset's size to the JPEG decoder.
 */
#include "launcher/launcher_photos.h"

#include "photo_assets.h"
#include "pictures.h"

namespace zampo {

namespace {

QImage load_photo(const QString& dir, const PhotoAsset& photo) {
  return decode_jpeg(dir + "/" + photo.name + ".jpg", photo_size(photo));
}

}  // namespace

LauncherPhotos LauncherPhotos::load(const QString& dir) {
  LauncherPhotos photos;
  photos.Im_Piccina = load_photo(dir, kPiccinaPhoto);
  photos.Im_Foto = load_photo(dir, kFotoPhoto);
  return photos;
}

}  // namespace zampo
