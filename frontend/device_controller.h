#pragma once
// The engine as the Qt program sees it: owns the Device, its Qt timers and
// the sound service, and runs every handler through the guard that shows
// what it raises in the error box. The windows call its slots and repaint
// on its dirty signal; none of them holds a game rule.

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "device/device.h"
#include "pause/pause_gate.h"
#include "qt_timer_host.h"
#include "replay/recorder.h"

class QWidget;

namespace zampo {

// The outside services the device needs besides its timers and sound service.
struct ControllerServices {
  Clock& clock;
  Random& random;
  SoundLibrary& sound_library;
  SettingsStore& settings;
  WindowHost& window;
  // The game timers; none: the controller's own, on Qt's event loop.
  PausableTimerHost* timers = nullptr;
  // Silences the sound output or lets it be heard again; none: mute changes nothing heard.
  std::function<void(bool muted)> mute_output = {};
  // Set: every game is recorded, with the draws of this generator (the one
  // above) and through these hooks; none: nothing is recorded.
  TimeSeededRandom* recorded_random = nullptr;
  replay::RecorderHooks recording = {};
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

  bool paused() const { return gate_.paused(); }
  bool muted() const { return muted_; }
  // The window closes: a game being recorded ends its record here.
  void end_recording() {
    if (recorder_) recorder_->close();
  }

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
  // Paused, every game timer holds with the time it has left, the sound
  // stops and the device takes no key and no button; dragging goes on.
  // Releases of keys and buttons the device saw pressed reach it on resuming.
  void set_paused(bool paused);
  void toggle_pause() { set_paused(!paused()); }
  // Muted, the sound goes on unheard; the choice is stored.
  void toggle_mute();
  // The window was minimised or lost the keyboard: pauses when the stored
  // setting asks for it, until the window has the keyboard again (or the
  // player resumes first).
  void window_inactive();
  void window_active();

 signals:
  // An element changed inside this rectangle of the game window.
  void dirty(const QRect& area);
  // A handler has ended (normally or by an error): its changes are complete.
  void handled();
  // The game was paused or resumed, muted or unmuted.
  void state_changed(bool paused, bool muted);

 private:
  void run_for_window(const std::function<void()>& handler) { run(handler, error_parent_); }
  // Hands an input to the device, through the recorder when there is one.
  void deliver(const replay::Event& input);
  void apply_mute(bool muted);
  // After a pause or resume: the signal, when the state changed.
  void paused_changed(bool changed) {
    if (changed) emit state_changed(paused(), muted_);
  }

  SettingsStore& settings_;
  QtTimerHost own_timers_;
  std::unique_ptr<replay::Recorder> recorder_;
  PausableTimerHost& timers_;
  SoundService sound_;
  Device device_;
  PauseGate gate_;
  QWidget* error_parent_ = nullptr;
  std::function<void(bool)> mute_output_;
  bool muted_ = false;
};

}  // namespace zampo
