#pragma once
// The device at its shown size on the desktop: the engine's sharp scale over
// QImage, and the mapping of positions, changes and the outline between
// device pixels and shown pixels.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include "view/fit.h"
#include "view/sharp_scale.h"

namespace zampo {

class SharpScale {
 public:
  explicit SharpScale(ShownSize size = whole_zoom_size(1));

  const ShownSize& size() const { return size_; }
  QSize shown() const { return {size_.width, size_.height}; }

  // The part shown_area (in shown pixels) of the device picture frame (at the device's own size).
  QImage scaled(const QImage& frame, const QRect& shown_area) const;
  // The device pixel under a shown pixel; before the device, negative.
  QPoint device_point(const QPoint& shown) const;
  // The shown pixels a change of these device pixels reaches.
  QRect shown_rect(const QRect& device) const;
  // The device pixels that shown pixels read.
  QRect device_rect(const QRect& shown) const;
  // The shown pixels whose middle lies in the region of device pixels.
  QRegion shown_region(const QRegion& device) const;

 private:
  ShownSize size_;
  SharpAxis across_;
  SharpAxis down_;
  SharpScaler scaler_;
};

}  // namespace zampo
