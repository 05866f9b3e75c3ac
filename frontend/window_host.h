#pragma once
// The engine's window-position port over a Qt top-level widget.

#include <QWidget>
#include <algorithm>
#include <functional>

#include "ports.h"
#include "product/product.h"
#include "view/fit.h"

namespace zampo {

// An enlarged window is placed in device pixels too, so a drag keeps the
// pointer on the same device pixel; the part of the position finer than one
// device pixel stays as it was.
class WidgetWindowHost : public WindowHost {
 public:
  explicit WidgetWindowHost(QWidget& window, int zoom = 1)
      : WidgetWindowHost(window, [zoom] { return kDeviceWidth * zoom; }) {}
  // A window whose size may change: shown_width gives the device's width on the screen now.
  WidgetWindowHost(QWidget& window, std::function<int()> shown_width)
      : window_(window), shown_width_(std::move(shown_width)) {}
  int left() const override { return down(window_.x()); }
  int top() const override { return down(window_.y()); }
  void set_left(int left) override { window_.move(place(left, window_.x()), window_.y()); }
  void set_top(int top) override { window_.move(window_.x(), place(top, window_.y())); }

 private:
  int down(int v) const { return device_position(v, kDeviceWidth, shown_width_()); }
  // The first screen pixel of device pixel p.
  int up(int p) const { return first_shown(p, kDeviceWidth, shown_width_()); }
  // Device pixel p, keeping the part of v finer than a device pixel; at a fitted size device
  // pixels are one or two screen pixels wide, so that part is kept within p's own.
  int place(int p, int v) const {
    const int rest = v - up(down(v));
    return up(p) + std::min(rest, up(p + 1) - up(p) - 1);
  }

  QWidget& window_;
  std::function<int()> shown_width_;
};

}  // namespace zampo
