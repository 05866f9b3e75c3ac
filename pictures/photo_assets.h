#pragma once
// The launcher's and the About box's photographs (the engine's table) as Qt sizes.

#include <QSize>

#include "product/launcher_layout.h"

namespace zampo {

inline QSize photo_size(const PhotoAsset& photo) { return {photo.width, photo.height}; }

}  // namespace zampo
