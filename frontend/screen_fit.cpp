/*
 * Steps the wanted zoom down by one until the device fits both ways or kZoomFit + 1 is reached.
 */
#include "screen_fit.h"

#include "settings_values.h"
#include "view/fit.h"

namespace zampo {

int fitting_zoom(int wanted, QSize device, QSize available) {
  int zoom = wanted;
  while (zoom > kZoomFit + 1 &&
         (device.width() * zoom > available.width() || device.height() * zoom > available.height())) {
    --zoom;
  }
  return zoom;
}

}  // namespace zampo
