/*
 * Translates between device pixels and the pixels of the shown size, and scales frames to it.
 * across_ and down_ tell for each shown column and row which device pixels it draws on;
 * device_rect reads them to find the part of a frame that scaled needs. Whole zooms are done by
 * Qt's plain repetition, other sizes by the engine's scaler.
 */
#include "sharp_scale.h"

#include <QTransform>
#include <cstddef>
#include <vector>

#include "product/product.h"

namespace zampo {

SharpScale::SharpScale(ShownSize size)
    : size_(size),
      across_(sharp_axis(kDeviceWidth, size.width, size.zoom)),
      down_(sharp_axis(kDeviceHeight, size.height, size.zoom)),
      scaler_(kDeviceWidth, kDeviceHeight, size) {}

QPoint SharpScale::device_point(const QPoint& shown) const {
  return {device_position(shown.x(), kDeviceWidth, size_.width),
          device_position(shown.y(), kDeviceHeight, size_.height)};
}

// The ends are left plus width and top plus height, as spans exclude their end while
// QRect::right() is the last pixel inside.
QRect SharpScale::shown_rect(const QRect& device) const {
  const Span x = shown_span(device.left(), device.left() + device.width(), kDeviceWidth, size_.width);
  const Span y = shown_span(device.top(), device.top() + device.height(), kDeviceHeight, size_.height);
  return {x.first, y.first, x.end - x.first, y.end - y.first};
}

QRect SharpScale::device_rect(const QRect& shown) const {
  // Clipped first, because the edges index the tables below. The far edge adds the count: a last
  // column starting at device pixel 19 and drawing on 2 gives 21.
  const QRect area = shown.intersected(QRect(QPoint(), this->shown()));
  if (area.isEmpty()) return {};
  const int left = across_.first[area.left()];
  const int right = across_.first[area.right()] + across_.count[area.right()];
  const int top = down_.first[area.top()];
  const int bottom = down_.first[area.bottom()] + down_.count[area.bottom()];
  return {left, top, right - left, bottom - top};
}

QImage SharpScale::scaled(const QImage& frame, const QRect& shown_area) const {
  const QRect area = shown_area.intersected(QRect(QPoint(), shown()));
  if (area.isEmpty()) return {};
  const QRect source = device_rect(area);
  // A whole zoom repeats each pixel: no sums needed.
  if (size_.whole()) {
    const QImage blocks =
        frame.copy(source).scaled(source.size() * size_.zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The blocks start at a whole device pixel, which may lie before the area. At zoom 2, shown
    // columns 5 to 8 need device columns 2 to 4; their blocks start at shown column 4, so the copy
    // starts 1 in.
    return blocks.copy(area.translated(-source.topLeft() * size_.zoom));
  }
  // The engine's sums, over the frame's own bytes (its opacity is the fourth of each pixel).
  const QImage opaque = frame.format() == QImage::Format_RGB32 ? frame : frame.convertToFormat(QImage::Format_RGB32);
  QImage result(area.size(), QImage::Format_RGB32);
  const PixelArea shown{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  // The pointer is moved to the source's first pixel, 4 bytes each, while the area stays in
  // coordinates of the whole shown picture.
  scaler_.scale(opaque.constBits() + static_cast<std::size_t>(source.top()) * opaque.bytesPerLine() +
                    static_cast<std::size_t>(source.left()) * 4,
                static_cast<std::size_t>(opaque.bytesPerLine()), shown, result.bits(),
                static_cast<std::size_t>(result.bytesPerLine()));
  return result;
}

// At a fractional size, neighbouring shown rows that come from the same device row form one band,
// and each run of the region in that row gives one rectangle as high as the band.
QRegion SharpScale::shown_region(const QRegion& device) const {
  if (size_.whole()) {
    return size_.zoom == 1 ? device : QTransform::fromScale(size_.zoom, size_.zoom).map(device);
  }
  std::vector<QRect> rects;
  int y = 0;
  while (y < size_.height) {
    const int row = device_position(y, kDeviceHeight, size_.height);
    int end = y + 1;
    while (end < size_.height && device_position(end, kDeviceHeight, size_.height) == row) ++end;
    for (const QRect& run : device.intersected(QRect(0, row, kDeviceWidth, 1))) {
      const int left = first_shown(run.left(), kDeviceWidth, size_.width);
      const int right = first_shown(run.left() + run.width(), kDeviceWidth, size_.width);
      // When the picture is shown smaller than the device, a narrow run may own no shown column
      // and is left out.
      if (right > left) rects.emplace_back(left, y, right - left, end - y);
    }
    y = end;
  }
  QRegion region;
  // setRects needs rectangles that do not overlap, sorted by top and then left, with equal heights
  // in a band; the loop yields them so.
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace zampo
