#pragma once
// The engine as the Qt program sees it: owns the Device, its Qt timers and
// the sound service, and runs every handler through the guard that shows
// what it raises in the error box. The windows call its slots and repaint
// on its dirty signal; none of them holds a game rule.

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

#include "device/device.h"
#include "qt_timer_host.h"

class QWidget;

namespace zampo {

// The outside services the device needs besides its timers and sound service.
struct ControllerServices {
  Clock& clock;
  Random& random;
  SoundLibrary& sound_library;
  SettingsStore& settings;
  WindowHost& window;
};

class DeviceController : public QObject {
  Q_OBJECT

 public:
  explicit DeviceController(ControllerServices services, QObject* parent = nullptr);

  Device& device() { return device_; }
  const Display& display() const { return device_.display(); }
  SoundService& sound() { return sound_; }

  // Errors of the window's own events are shown over this window; those of
  // timer ticks and of other windows over the window in front.
  void set_error_parent(QWidget* window) { error_parent_ = window; }
  // Shows an error raised by a handler; the program goes on. Tests replace it.
  std::function<void(QWidget* parent, const QString& text)> report_error;

  // Runs a handler; what it raises ends it and is reported over parent
  // (the window in front when parent is null).
  void run(const std::function<void()>& handler, QWidget* parent = nullptr);

  // The launcher's stored sound choice, -1 when none was made (or none it can be).
  int stored_sound_mode();
  void store_sound_mode(int mode);

 public slots:
  void form_create();
  void mouse_down(zampo::ElementId target, zampo::MouseButton button, zampo::ShiftState shift, int x, int y);
  void mouse_up(zampo::ElementId target, zampo::MouseButton button, zampo::ShiftState shift, int x, int y);
  void mouse_move(zampo::ElementId target, zampo::ShiftState shift, int x, int y);
  void key_down(int virtual_key);
  void key_up(int virtual_key);
  // Both high scores to 0, stored at once.
  void reset_hiscores();
  // Sound on or off for Suona and Silenzio.
  void set_sound_enabled(bool enabled);
  // Starts the library on the output and loads the samples; returns false
  // when the first sample did not load.
  bool start_sound(int output_kind);
  // Frees the samples and closes the library, at shutdown.
  void release_sound();

 signals:
  // An element changed inside this rectangle of the game window.
  void dirty(const QRect& area);
  // A handler has ended (normally or by an error): its changes are complete.
  void handled();

 private:
  void run_for_window(const std::function<void()>& handler) { run(handler, error_parent_); }

  SettingsStore& settings_;
  QtTimerHost timers_;
  SoundService sound_;
  Device device_;
  QWidget* error_parent_ = nullptr;
};

}  // namespace zampo
