#include "replay_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "replay/player.h"
#include "replay/summary_texts.h"

namespace zampo {

namespace {

// The slider counts in tenths of a second: an int holds any record's length.
constexpr std::uint64_t kSliderStepMs = 100;

QString moment_of(std::uint64_t ms) { return QString::fromStdString(replay::moment_text(ms)); }

}  // namespace

ReplayBar::ReplayBar(QWidget* device_window, Acts acts) : QWidget(device_window, Qt::Tool), acts_(std::move(acts)) {
  setWindowTitle("Replay");
  setFocusPolicy(Qt::NoFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  pause_ = new QPushButton("Pause", this);
  pause_->setToolTip("Pause or resume (Space)");
  row->addWidget(pause_);
  connect(pause_, &QPushButton::clicked, this, [this] { acts_.toggle_pause(); });
  for (std::size_t i = 0; i < std::size(replay::kPlayerSpeeds); ++i) {
    const int speed = replay::kPlayerSpeeds[i];
    speeds_[i] = new QPushButton(QString("%1x").arg(speed), this);
    speeds_[i]->setCheckable(true);
    speeds_[i]->setToolTip(QString("Play at %1x (%1)").arg(speed));
    row->addWidget(speeds_[i]);
    connect(speeds_[i], &QPushButton::clicked, this, [this, speed] { acts_.set_speed(speed); });
  }
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setToolTip("Move to a moment (Left, Right, Home)");
  slider_->setAccessibleName("Moment of the replay");
  row->addWidget(slider_, 1);
  moment_ = new QLabel(this);
  row->addWidget(moment_);
  // The moment follows the bar while it is dragged; the replay moves on its release.
  connect(slider_, &QSlider::sliderMoved, this, [this](int v) {
    moment_->setText(moment_of(static_cast<std::uint64_t>(v) * kSliderStepMs) + " / " + moment_of(total_ms_));
  });
  connect(slider_, &QSlider::sliderReleased, this,
          [this] { acts_.seek(static_cast<std::uint64_t>(slider_->value()) * kSliderStepMs); });
  // A click or a key on the bar moves it a step at a time, as a drag's release does.
  connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderMove) return;
    acts_.seek(static_cast<std::uint64_t>(slider_->sliderPosition()) * kSliderStepMs);
  });
  slider_->setPageStep(50);  // 5 s, as Left and Right
  slider_->setSingleStep(10);
  // Buttons take no keyboard: the device window's keys stay the replay's.
  // Small buttons leave the slider most of a zoom-1 device's width.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(b == pause_ ? 52 : 34);
  }
  slider_->setFocusPolicy(Qt::NoFocus);
}

QPushButton& ReplayBar::speed_button(int speed) {
  for (std::size_t i = 0; i < std::size(replay::kPlayerSpeeds); ++i)
    if (replay::kPlayerSpeeds[i] == speed) return *speeds_[i];
  return *speeds_[0];
}

QString ReplayBar::moment_text() const { return moment_->text(); }

void ReplayBar::show_state(std::uint64_t elapsed_ms, std::uint64_t total_ms, int speed, bool paused, bool ended) {
  total_ms_ = total_ms;
  pause_->setText(paused ? "Play" : "Pause");
  pause_->setEnabled(!ended || paused);
  for (std::size_t i = 0; i < std::size(replay::kPlayerSpeeds); ++i)
    speeds_[i]->setChecked(replay::kPlayerSpeeds[i] == speed);
  if (slider_->isSliderDown()) return;
  slider_->setMaximum(static_cast<int>(std::min<std::uint64_t>(total_ms / kSliderStepMs, 1u << 30)));
  slider_->setValue(static_cast<int>(std::min<std::uint64_t>(elapsed_ms / kSliderStepMs, 1u << 30)));
  moment_->setText(moment_of(elapsed_ms) + " / " + moment_of(total_ms));
}

void ReplayBar::place_under(const QWidget& device_window) {
  const QRect frame = device_window.frameGeometry();
  resize(std::max(frame.width(), sizeHint().width()), sizeHint().height());
  move(frame.left(), frame.bottom() + 1);
}

}  // namespace zampo
