#pragma once
// The engine's window-position port over a Qt top-level widget.

#include <QWidget>

#include "ports.h"

namespace zampo {

// An enlarged window is placed in device pixels too, so a drag keeps the
// pointer on the same device pixel; the part of the position finer than one
// device pixel stays as it was.
class WidgetWindowHost : public WindowHost {
 public:
  explicit WidgetWindowHost(QWidget& window, int zoom = 1) : window_(window), zoom_(zoom) {}
  int left() const override { return down(window_.x()); }
  int top() const override { return down(window_.y()); }
  void set_left(int left) override { window_.move(left * zoom_ + rest(window_.x()), window_.y()); }
  void set_top(int top) override { window_.move(window_.x(), top * zoom_ + rest(window_.y())); }

 private:
  int down(int v) const { return v >= 0 ? v / zoom_ : -((-v + zoom_ - 1) / zoom_); }
  int rest(int v) const { return v - down(v) * zoom_; }

  QWidget& window_;
  int zoom_;
};

}  // namespace zampo
