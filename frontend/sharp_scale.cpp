#include "sharp_scale.h"

#include <QTransform>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "product/product.h"

namespace zampo {

SharpScale::SharpScale(ShownSize size)
    : size_(size),
      across_(sharp_axis(kDeviceWidth, size.width, size.zoom)),
      down_(sharp_axis(kDeviceHeight, size.height, size.zoom)) {}

QPoint SharpScale::device_point(const QPoint& shown) const {
  return {device_position(shown.x(), kDeviceWidth, size_.width),
          device_position(shown.y(), kDeviceHeight, size_.height)};
}

QRect SharpScale::shown_rect(const QRect& device) const {
  const Span x = shown_span(device.left(), device.left() + device.width(), kDeviceWidth, size_.width);
  const Span y = shown_span(device.top(), device.top() + device.height(), kDeviceHeight, size_.height);
  return {x.first, y.first, x.end - x.first, y.end - y.first};
}

QRect SharpScale::device_rect(const QRect& shown) const {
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
    return blocks.copy(area.translated(-source.topLeft() * size_.zoom));
  }
  // Across first, for the device lines the area reads; then down. The sums
  // keep 8 bits below the colour's own through the first pass.
  const int channels = 3;
  std::vector<std::uint32_t> lines(static_cast<std::size_t>(source.height()) * area.width() * channels);
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(frame.constScanLine(source.top() + y));
    std::uint32_t* out = lines.data() + static_cast<std::size_t>(y) * area.width() * channels;
    for (int x = 0; x < area.width(); ++x) {
      const int i = area.left() + x;
      std::uint64_t r = 0, g = 0, b = 0;
      for (int k = 0; k < across_.count[i]; ++k) {
        const QRgb c = in[across_.first[i] + k];
        const std::uint64_t w = static_cast<std::uint64_t>(across_.weight[across_.start[i] + k]);
        r += w * qRed(c);
        g += w * qGreen(c);
        b += w * qBlue(c);
      }
      out[x * channels] = static_cast<std::uint32_t>(r >> 8);
      out[x * channels + 1] = static_cast<std::uint32_t>(g >> 8);
      out[x * channels + 2] = static_cast<std::uint32_t>(b >> 8);
    }
  }
  QImage result(area.size(), QImage::Format_RGB32);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 23;
  for (int y = 0; y < area.height(); ++y) {
    const int j = area.top() + y;
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < area.width(); ++x) {
      std::uint64_t r = kHalf, g = kHalf, b = kHalf;
      for (int k = 0; k < down_.count[j]; ++k) {
        const std::size_t line = static_cast<std::size_t>(down_.first[j] + k - source.top());
        const std::uint32_t* in = lines.data() + (line * area.width() + x) * channels;
        const std::uint64_t w = static_cast<std::uint64_t>(down_.weight[down_.start[j] + k]);
        r += w * in[0];
        g += w * in[1];
        b += w * in[2];
      }
      out[x] = qRgb(static_cast<int>(std::min<std::uint64_t>(255, r >> 24)),
                    static_cast<int>(std::min<std::uint64_t>(255, g >> 24)),
                    static_cast<int>(std::min<std::uint64_t>(255, b >> 24)));
    }
  }
  return result;
}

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
      if (right > left) rects.emplace_back(left, y, right - left, end - y);
    }
    y = end;
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace zampo
