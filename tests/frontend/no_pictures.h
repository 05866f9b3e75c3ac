#pragma once
// An empty picture for every element: window tests that look at routing and
// geometry, not at what is drawn.
#include <QImage>
#include <array>

#include "game_window.h"

namespace zampo::testing {

inline const PictureSet& no_pictures() {
  static const PictureSet set = PictureSet::from_images(std::array<QImage, ElementCount>{});
  return set;
}

}  // namespace zampo::testing
