#pragma once
// The replay's controls beside the device window: pause, the speeds, a bar to
// move to any moment, and the moment reached against the record's length.
// The same acts as the replay's keys.

#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;

namespace zampo {

class ReplayBar : public QWidget {
 public:
  struct Acts {
    std::function<void()> toggle_pause;
    std::function<void(int)> set_speed;
    std::function<void(std::uint64_t)> seek;  // to a moment, in ms from the start
  };
  ReplayBar(QWidget* device_window, Acts acts);

  // What the bar shows; a moment given while the bar is dragged waits for its release.
  void show_state(std::uint64_t elapsed_ms, std::uint64_t total_ms, int speed, bool paused, bool ended);

  // Under the device window, as wide as it.
  void place_under(const QWidget& device_window);

  QSlider& slider() { return *slider_; }
  QPushButton& pause_button() { return *pause_; }
  QPushButton& speed_button(int speed);
  QString moment_text() const;

 private:
  Acts acts_;
  QPushButton* pause_ = nullptr;
  QPushButton* speeds_[3] = {};
  QSlider* slider_ = nullptr;
  QLabel* moment_ = nullptr;
  std::uint64_t total_ms_ = 0;
};

}  // namespace zampo
