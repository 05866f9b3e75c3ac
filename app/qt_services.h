#pragma once
// The program's own implementations of the engine's time, randomness and
// window-position interfaces.

#include <QWidget>
#include <random>

#include "game/services.h"

namespace zampo {

class SystemClock : public Clock {
 public:
  LocalTime now() override;
};

// Reseeded from the time of day (microseconds since midnight) before each draw.
class TimeSeededRandom : public Random {
 public:
  void reseed() override;
  int draw(int n) override;

 private:
  std::mt19937 engine_;
};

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
