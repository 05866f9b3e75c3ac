#pragma once
// The engine's session as the Qt program sees it: builds it on the Qt timers
// and the front end's ports, runs every handler through the guard that shows
// what it raises in the error box, and turns what the session reports into
// signals. The windows call its slots and repaint on its dirty signal; the
// game's rules (pause, mute, PLAY's sound choice, recording) are the session's.

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

#include "qt_timer_host.h"
#include "session/session.h"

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

  Session& session() { return session_; }
  Device& device() { return session_.device(); }
  const Display& display() const { return session_.display(); }
  SoundService& sound() { return session_.sound(); }

  // Errors of the window's own events are shown over this window; those of
  // timer ticks and of other windows over the window in front.
  void set_error_parent(QWidget* window) { error_parent_ = window; }
  // Shows an error raised by a handler; the program goes on. Tests replace it.
  std::function<void(QWidget* parent, const QString& text)> report_error;

  // Runs a handler; what it raises ends it and is reported over parent
  // (the window in front when parent is null).
  void run(const std::function<void()>& handler, QWidget* parent = nullptr);

  int stored_sound_mode() { return session_.stored_sound_mode(); }
  void store_sound_mode(int mode) { session_.store_sound_mode(mode); }
  // PLAY's sound choice; a write that fails raises (see Session::play).
  PlayOutcome play(int sound_mode) { return session_.play(sound_mode); }

  bool paused() const { return session_.paused(); }
  bool muted() const { return session_.muted(); }
  void end_recording() { session_.end_recording(); }
  // The window closes (see Session::close).
  void close() { session_.close(); }

 public slots:
  void form_create() { session_.form_create(); }
  void mouse_down(zampo::ElementId target, zampo::MouseButton button, zampo::ShiftState shift, int x, int y) {
    session_.mouse_down(target, button, shift, x, y);
  }
  void mouse_up(zampo::ElementId target, zampo::MouseButton button, zampo::ShiftState shift, int x, int y) {
    session_.mouse_up(target, button, shift, x, y);
  }
  void mouse_move(zampo::ElementId target, zampo::ShiftState shift, int x, int y) {
    session_.mouse_move(target, shift, x, y);
  }
  void key_down(int virtual_key) { session_.key_down(virtual_key); }
  void key_up(int virtual_key) { session_.key_up(virtual_key); }
  void reset_hiscores() { session_.reset_hiscores(); }
  // The sound service itself: SoundEnabled, and its start on an output kind
  // (false when the first sample did not load).
  void set_sound_enabled(bool enabled) { session_.sound().SoundEnabled = enabled; }
  bool start_sound(int output_kind) { return session_.sound().start(output_kind); }
  void release_sound() { session_.release_sound(); }
  void set_paused(bool paused) { session_.set_paused(paused); }
  void toggle_pause() { session_.toggle_pause(); }
  void toggle_mute() { session_.toggle_mute(); }
  void window_inactive() { session_.window_inactive(); }
  void window_active() { session_.window_active(); }

 signals:
  // An element changed inside this rectangle of the game window.
  void dirty(const QRect& area);
  // A handler has ended (normally or by an error): its changes are complete.
  void handled();
  // The game was paused or resumed, muted or unmuted.
  void state_changed(bool paused, bool muted);

 private:
  void run_for_window(const std::function<void()>& handler) { run(handler, error_parent_); }

  QtTimerHost own_timers_;
  Session session_;
  QWidget* error_parent_ = nullptr;
};

}  // namespace zampo
