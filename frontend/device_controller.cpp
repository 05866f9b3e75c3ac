#include "device_controller.h"

#include <QApplication>
#include <utility>

#include "error_box.h"
#include "replay/delivery.h"
#include "settings_values.h"

namespace zampo {

DeviceController::DeviceController(ControllerServices s, QObject* parent)
    : QObject(parent),
      report_error(show_error_box),
      settings_(s.settings),
      own_timers_([this](const std::function<void()>& tick) { run(tick); }),
      recorder_(s.recorded_random ? std::make_unique<replay::Recorder>(s.timers ? *s.timers : own_timers_,
                                                                       *s.recorded_random, std::move(s.recording))
                                  : nullptr),
      timers_(recorder_  ? recorder_->timers()
              : s.timers ? *s.timers
                         : own_timers_),
      sound_(s.sound_library),
      device_({timers_, s.clock, recorder_ ? recorder_->random() : s.random, sound_, s.settings, s.window}),
      gate_(
          timers_, sound_, [this](const replay::Event& input) { deliver(input); },
          [this](const std::function<void()>& handler) { run_for_window(handler); }),
      mute_output_(std::move(s.mute_output)) {
  if (recorder_) recorder_->watch(device_);
  device_.display().set_dirty_listener([this](const Rect& r) { emit dirty(QRect(r.left, r.top, r.width, r.height)); });
}

void DeviceController::deliver(const replay::Event& input) {
  if (recorder_) {
    recorder_->deliver(input);
  } else {
    replay::deliver(device_, input);
  }
}

void DeviceController::run(const std::function<void()>& handler, QWidget* parent) {
  try {
    handler();
  } catch (const std::exception& e) {
    report_error(parent ? parent : QApplication::activeWindow(), QString::fromUtf8(e.what()));
  }
  emit handled();
}

int DeviceController::stored_sound_mode() { return read_setting(settings_, setting::kSoundMode); }

void DeviceController::store_sound_mode(int mode) { write_setting(settings_, setting::kSoundMode, mode); }

void DeviceController::form_create() {
  run_for_window([this] { device_.FormCreate(); });
  // The front end's own stored choices; one that cannot be read is reported and left off.
  run_for_window([this] {
    gate_.set_pause_when_inactive(read_setting(settings_, setting::kPauseWhenInactive) != 0);
    apply_mute(read_setting(settings_, setting::kMuted) != 0);
  });
}

void DeviceController::mouse_down(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  gate_.mouse_down(target, button, shift, x, y);
}

void DeviceController::mouse_up(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  gate_.mouse_up(target, button, shift, x, y);
}

void DeviceController::mouse_move(ElementId target, ShiftState shift, int x, int y) {
  gate_.mouse_move(target, shift, x, y);
}

void DeviceController::key_down(int virtual_key) { gate_.key_down(virtual_key); }

void DeviceController::key_up(int virtual_key) { gate_.key_up(virtual_key); }

void DeviceController::set_paused(bool paused) { paused_changed(gate_.set_paused(paused)); }

void DeviceController::apply_mute(bool muted) {
  muted_ = muted;
  if (mute_output_) mute_output_(muted);
  emit state_changed(paused(), muted_);
}

void DeviceController::toggle_mute() {
  apply_mute(!muted_);
  run_for_window([this] { write_setting(settings_, setting::kMuted, muted_ ? 1 : 0); });
}

void DeviceController::window_inactive() { paused_changed(gate_.window_inactive()); }

void DeviceController::window_active() { paused_changed(gate_.window_active()); }

void DeviceController::reset_hiscores() { device_.reset_hiscores(); }

void DeviceController::set_sound_enabled(bool enabled) { sound_.SoundEnabled = enabled; }

bool DeviceController::start_sound(int output_kind) { return sound_.start(output_kind); }

void DeviceController::release_sound() { sound_.release(); }

}  // namespace zampo
