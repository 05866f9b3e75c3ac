#pragma once
// The engine's window-position port over a Qt top-level widget.

#include <QWidget>
#include <functional>

#include "ports.h"

namespace zampo {

// An enlarged window is placed in device pixels too, so a drag keeps the
// pointer on the same device pixel; the part of the position finer than one
// device pixel stays as it was.
class WidgetWindowHost : public WindowHost {
 public:
  explicit WidgetWindowHost(QWidget& window, int zoom = 1) : WidgetWindowHost(window, [zoom] { return zoom; }) {}
  // A window whose zoom may change: zoom gives the one in use.
  WidgetWindowHost(QWidget& window, std::function<int()> zoom) : window_(window), zoom_(std::move(zoom)) {}
  int left() const override { return down(window_.x()); }
  int top() const override { return down(window_.y()); }
  void set_left(int left) override { window_.move(left * zoom_() + rest(window_.x()), window_.y()); }
  void set_top(int top) override { window_.move(window_.x(), top * zoom_() + rest(window_.y())); }

 private:
  int down(int v) const {
    const int zoom = zoom_();
    return v >= 0 ? v / zoom : -((-v + zoom - 1) / zoom);
  }
  int rest(int v) const { return v - down(v) * zoom_(); }

  QWidget& window_;
  std::function<int()> zoom_;
};

}  // namespace zampo
