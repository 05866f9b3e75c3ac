#pragma once
// The engine's window-position port over a Qt top-level widget.

#include <QWidget>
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
  void set_left(int left) override { window_.move(up(left) + rest(window_.x()), window_.y()); }
  void set_top(int top) override { window_.move(window_.x(), up(top) + rest(window_.y())); }

 private:
  int down(int v) const { return device_position(v, kDeviceWidth, shown_width_()); }
  // The first screen pixel of device pixel p.
  int up(int p) const { return first_shown(p, kDeviceWidth, shown_width_()); }
  int rest(int v) const { return v - up(down(v)); }

  QWidget& window_;
  std::function<int()> shown_width_;
};

}  // namespace zampo
