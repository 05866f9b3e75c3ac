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
    pause_when_inactive_ = read_setting(settings_, setting::kPauseWhenInactive) != 0;
    apply_mute(read_setting(settings_, setting::kMuted) != 0);
  });
}

void DeviceController::mouse_down(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  if (paused() && !acts_while_paused(target)) return;
  buttons_down_.insert(target);
  run_for_window([&] { deliver(replay::mouse_event(replay::EventKind::MouseDown, target, button, shift, x, y)); });
}

void DeviceController::mouse_up(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  if (paused() && !acts_while_paused(target)) {
    if (buttons_down_.erase(target))
      held_back_.push_back(replay::mouse_event(replay::EventKind::MouseUp, target, button, shift, x, y));
    return;
  }
  buttons_down_.erase(target);
  run_for_window([&] { deliver(replay::mouse_event(replay::EventKind::MouseUp, target, button, shift, x, y)); });
}

void DeviceController::mouse_move(ElementId target, ShiftState shift, int x, int y) {
  if (paused() && !acts_while_paused(target)) return;
  run_for_window([&] { deliver(replay::mouse_event(replay::EventKind::MouseMove, target, {}, shift, x, y)); });
}

void DeviceController::key_down(int virtual_key) {
  if (paused()) return;
  keys_down_.insert(virtual_key);
  run_for_window([&] { deliver(replay::key_event(true, virtual_key)); });
}

void DeviceController::key_up(int virtual_key) {
  if (paused()) {
    if (keys_down_.erase(virtual_key)) held_back_.push_back(replay::key_event(false, virtual_key));
    return;
  }
  keys_down_.erase(virtual_key);
  run_for_window([&] { deliver(replay::key_event(false, virtual_key)); });
}

void DeviceController::set_paused(bool paused) {
  paused_while_inactive_ = false;
  if (paused == this->paused()) return;
  if (paused) {
    timers_.pause();
    run_for_window([this] { sound_.Silenzio(); });
  } else {
    timers_.resume();
    for (const auto& release : std::exchange(held_back_, {})) run_for_window([&] { deliver(release); });
  }
  emit state_changed(this->paused(), muted_);
}

void DeviceController::apply_mute(bool muted) {
  muted_ = muted;
  if (mute_output_) mute_output_(muted);
  emit state_changed(paused(), muted_);
}

void DeviceController::toggle_mute() {
  apply_mute(!muted_);
  run_for_window([this] { write_setting(settings_, setting::kMuted, muted_ ? 1 : 0); });
}

void DeviceController::window_inactive() {
  if (!pause_when_inactive_ || paused()) return;
  set_paused(true);
  paused_while_inactive_ = true;
}

void DeviceController::window_active() {
  if (paused_while_inactive_) set_paused(false);
}

void DeviceController::reset_hiscores() { device_.reset_hiscores(); }

void DeviceController::set_sound_enabled(bool enabled) { sound_.SoundEnabled = enabled; }

bool DeviceController::start_sound(int output_kind) { return sound_.start(output_kind); }

void DeviceController::release_sound() { sound_.release(); }

}  // namespace zampo
