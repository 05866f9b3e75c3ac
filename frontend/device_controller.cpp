#include "device_controller.h"

#include <QApplication>

#include "error_box.h"
#include "settings_values.h"

namespace zampo {

DeviceController::DeviceController(ControllerServices s, QObject* parent)
    : QObject(parent),
      report_error(show_error_box),
      settings_(s.settings),
      timers_([this](const std::function<void()>& tick) { run(tick); }),
      sound_(s.sound_library),
      device_({timers_, s.clock, s.random, sound_, s.settings, s.window}) {
  device_.display().set_dirty_listener([this](const Rect& r) { emit dirty(QRect(r.left, r.top, r.width, r.height)); });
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
}

void DeviceController::mouse_down(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  run_for_window([&] { device_.mouse_down(target, button, shift, x, y); });
}

void DeviceController::mouse_up(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  run_for_window([&] { device_.mouse_up(target, button, shift, x, y); });
}

void DeviceController::mouse_move(ElementId target, ShiftState shift, int x, int y) {
  run_for_window([&] { device_.mouse_move(target, shift, x, y); });
}

void DeviceController::key_down(int virtual_key) {
  run_for_window([&] { device_.FormKeyDown(virtual_key); });
}

void DeviceController::key_up(int virtual_key) {
  run_for_window([&] { device_.FormKeyUp(virtual_key); });
}

void DeviceController::reset_hiscores() { device_.reset_hiscores(); }

void DeviceController::set_sound_enabled(bool enabled) { sound_.SoundEnabled = enabled; }

bool DeviceController::start_sound(int output_kind) { return sound_.start(output_kind); }

void DeviceController::release_sound() { sound_.release(); }

}  // namespace zampo
