#pragma once
// The engine's window-position port over a Qt top-level widget.

#include <QWidget>

#include "ports.h"

namespace zampo {

class WidgetWindowHost : public WindowHost {
 public:
  explicit WidgetWindowHost(QWidget& window) : window_(window) {}
  int left() const override { return window_.x(); }
  int top() const override { return window_.y(); }
  void set_left(int left) override { window_.move(left, window_.y()); }
  void set_top(int top) override { window_.move(window_.x(), top); }

 private:
  QWidget& window_;
};

}  // namespace zampo
