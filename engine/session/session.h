#pragma once
// One player's session with the device, the same for the desktop and the
// page: the Device on the front end's ports, the sound service, the pause gate
// every input passes, mute, the recorder of every game and, where the front
// end asks for it, the input layer. A front end hands it its platform's events
// and shows what it reports; every decision about the game is made here.
//  - Mute: muted, the sound goes on unheard; the choice is stored, and read
//    back at the creation together with whether an inactive window pauses.
//  - PLAY: the sound choice sets SoundEnabled and is stored before anything
//    starts; a write that fails ends PLAY there (nothing is started, and PLAY
//    can be pressed again). A sound start whose first sample does not load
//    leaves "SoundMode" at -1, so the next launch has no output chosen; the
//    front end says so and ends.

#include <functional>
#include <memory>
#include <optional>

#include "device/device.h"
#include "input/input_layer.h"
#include "pause/pause_gate.h"
#include "ports.h"
#include "replay/recorder.h"
#include "sound/sound_service.h"
#include "time_seeded_draws.h"

namespace zampo {

struct SessionServices {
  PausableTimerHost& timers;
  Clock& clock;
  Random& random;
  SoundLibrary& sound_library;
  SettingsStore& settings;
  WindowHost& window;
  // Runs a handler under the front end's guard: what it raises is reported
  // there and ends only that handler. None: it runs plainly.
  PauseGate::Guard guard = {};
  // Silences the sound output or lets it be heard again; none: mute changes nothing heard.
  std::function<void(bool muted)> mute_output = {};
  // Set: every game is recorded, with the draws of this generator (the one
  // above) and through these hooks; none: nothing is recorded.
  TimeSeededRandom* recorded_random = nullptr;
  replay::RecorderHooks recording = {};
  // Set: the session holds the input layer, its repeats on these timers
  // (which a pause does not hold); none: the front end keeps its own layer
  // and feeds input_sink().
  TimerHost* input_timers = nullptr;
  RepeatTiming repeat = {};
  // Set: a sound choice that cannot be stored is reported under the guard and
  // PLAY goes on, for a front end that cannot end (a page whose browser keeps
  // nothing would else never play). Unset: the failed write raises and PLAY
  // ends there, as the desktop program ends.
  bool play_on_unstored_choice = false;
};

// The output the sound choice at position sound_mode plays on, 0 for the
// choice without sound; nothing for a position that is no choice.
std::optional<int> chosen_output(int sound_mode);

// What PLAY came to.
enum class PlayOutcome {
  NoChoice,     // no sound choice at that position: nothing was done
  SoundFailed,  // the first sample did not load: the front end says so and ends
  Playing,      // the game window may be shown
};

class Session {
 public:
  explicit Session(SessionServices services);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Device& device() { return device_; }
  const Device& device() const { return device_; }
  Display& display() { return device_.display(); }
  const Display& display() const { return device_.display(); }
  SoundService& sound() { return sound_; }
  const SoundService& sound() const { return sound_; }

  // Hears of every pause, resume, mute and unmute (and of the stored mute
  // applied at the creation), with the state after it.
  void set_state_listener(std::function<void(bool paused, bool muted)> listener) { state_ = std::move(listener); }

  // The device's creation, then the session's own stored choices; one that
  // cannot be read is reported and the rest left off.
  void form_create();

  // The inputs, on their way through the pause gate (and the recorder) to the device.
  void key_down(int virtual_key) { gate_.key_down(virtual_key); }
  void key_up(int virtual_key) { gate_.key_up(virtual_key); }
  void mouse_down(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
    gate_.mouse_down(target, button, shift, x, y);
  }
  void mouse_up(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
    gate_.mouse_up(target, button, shift, x, y);
  }
  void mouse_move(ElementId target, ShiftState shift, int x, int y) { gate_.mouse_move(target, shift, x, y); }
  // The same, as an input layer's output.
  InputSink input_sink();
  // The input layer the session holds; null when the front end keeps its own.
  InputLayer* input() { return input_ ? &*input_ : nullptr; }
  const InputLayer* input() const { return input_ ? &*input_ : nullptr; }

  // Paused, every game timer holds with the time it has left, the sound stops
  // and the device takes no key and no button; dragging goes on. Each returns
  // whether the game's pause changed.
  bool paused() const { return gate_.paused(); }
  bool set_paused(bool paused);
  bool toggle_pause() { return set_paused(!paused()); }
  // The window was minimised or lost the keyboard (the page was hidden):
  // pauses when the stored setting asks for it, until it is active again (or
  // the player resumes first).
  bool window_inactive();
  bool window_active();

  bool muted() const { return muted_; }
  void toggle_mute();

  // The launcher's stored sound choice, -1 when none was made (or none it can be).
  int stored_sound_mode();
  void store_sound_mode(int mode);
  // PLAY in two steps, for a front end that has to wait between them (for the
  // samples to be fetched): the choice at position mode, which sets
  // SoundEnabled and is stored (a write that fails raises, and PLAY ends,
  // unless play_on_unstored_choice),
  // giving the output the sound service starts on, 0 for none; nothing for a
  // position that is no choice, when nothing is done.
  std::optional<int> choose_sound(int mode);
  // Starts the sound service on that output; false when the first sample did
  // not load, after storing "SoundMode" := -1 (a failure of that write is
  // reported and changes nothing of the outcome).
  bool start_sound(int output_kind);
  // Both steps at once; a failed write of the choice raises.
  PlayOutcome play(int mode);
  // The sound is released (safe when it never started).
  void release_sound();

  // Both high scores to 0, stored at once.
  void reset_hiscores() { device_.reset_hiscores(); }

  bool recording() const { return recorder_ && recorder_->recording(); }
  // A game being recorded ends its record here (the window, or the page, goes).
  void end_recording();
  // The window closes: the record of a game in progress ends, then the sound is released.
  void close();

 private:
  void deliver(const replay::Event& input);
  void apply_mute(bool muted);
  bool said(bool changed);
  void guard(const std::function<void()>& handler) { guard_(handler); }

  SettingsStore& settings_;
  PauseGate::Guard guard_;
  bool play_on_unstored_choice_ = false;
  std::unique_ptr<replay::Recorder> recorder_;
  PausableTimerHost& timers_;
  SoundService sound_;
  Device device_;
  PauseGate gate_;
  std::optional<InputLayer> input_;
  std::function<void(bool)> mute_output_;
  std::function<void(bool, bool)> state_;
  bool muted_ = false;
};

}  // namespace zampo
