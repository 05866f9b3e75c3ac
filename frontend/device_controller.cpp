/*
 * Wires a session to Qt: timer ticks and the session's guarded handlers both go through run, dirty
 * rectangles go out as signals meanwhile, and the closing handled signal makes an attached window
 * paint them.
 */
#include "device_controller.h"

#include <QApplication>
#include <utility>

#include "error_box.h"

namespace zampo {

// own_timers_ is declared before session_, so it already exists when the session takes it as the
// fallback and is destroyed after it.
DeviceController::DeviceController(ControllerServices s, QObject* parent)
    : QObject(parent),
      report_error(show_error_box),
      own_timers_([this](const std::function<void()>& tick) { run(tick); }),
      session_({.timers = s.timers ? *s.timers : own_timers_,
                .clock = s.clock,
                .random = s.random,
                .sound_library = s.sound_library,
                .settings = s.settings,
                .window = s.window,
                .guard = [this](const std::function<void()>& handler) { run_for_window(handler); },
                .mute_output = std::move(s.mute_output),
                .recorded_random = s.recorded_random,
                .recording = std::move(s.recording)}) {
  session_.set_state_listener([this](bool paused, bool muted) { emit state_changed(paused, muted); });
  session_.display().set_dirty_listener([this](const Rect& r) { emit dirty(QRect(r.left, r.top, r.width, r.height)); });
}

void DeviceController::run(const std::function<void()>& handler, QWidget* parent) {
  try {
    handler();
  } catch (const std::exception& e) {
    report_error(parent ? parent : QApplication::activeWindow(), QString::fromUtf8(e.what()));
  }
  // Also reached after a caught error, so GameWindow::paint_changes still paints what the handler
  // changed before it failed.
  emit handled();
}

}  // namespace zampo
