/*
 * Joins the device to a front end's services and settings. Input enters through the pause gate,
 * which hands it back to deliver, and from there it goes to the device, by way of the recorder
 * when there is one. That recorder also supplies the timers and draws the device runs on, so it
 * has to be built before them. Sound and mute are separate: a sound choice sets SoundEnabled,
 * while mute acts through the front end's hook.
 */
#include "session/session.h"

#include <iterator>
#include <utility>

#include "replay/delivery.h"
#include "settings/setting_specs.h"
#include "sound/sound_choices.h"

namespace zampo {

namespace {

// An empty guard becomes one that calls the handler directly, so guard_ can be called without a
// check; what a handler raises then reaches the caller.
PauseGate::Guard or_plain(PauseGate::Guard guard) {
  if (guard) return guard;
  return [](const std::function<void()>& handler) { handler(); };
}

}  // namespace

std::optional<int> chosen_output(int sound_mode) {
  // Both ends are checked before indexing, since -1 is stored to mean no choice. With three
  // choices, position 2 gives 0 (no sound) and position 3 gives nothing.
  if (sound_mode < 0 || sound_mode >= static_cast<int>(std::size(kSoundChoices))) return std::nullopt;
  const SoundChoice& choice = kSoundChoices[sound_mode];
  return choice.sound_enabled ? choice.output_kind : 0;
}

// Members are initialised in the order the class declares them, whatever the order here: recorder_
// has to stay declared before timers_ and device_, and sound_ before device_ and gate_.
Session::Session(SessionServices s)
    : settings_(s.settings),
      guard_(or_plain(std::move(s.guard))),
      play_on_unstored_choice_(s.play_on_unstored_choice),
      recorder_(s.recorded_random
                    ? std::make_unique<replay::Recorder>(s.timers, *s.recorded_random, std::move(s.recording))
                    : nullptr),
      timers_(recorder_ ? recorder_->timers() : s.timers),
      sound_(s.sound_library),
      device_({timers_, s.clock, recorder_ ? recorder_->random() : s.random, sound_, s.settings, s.window}),
      gate_(
          timers_, sound_, [this](const replay::Event& input) { deliver(input); },
          [this](const std::function<void()>& handler) { guard(handler); }),
      mute_output_(std::move(s.mute_output)) {
  // The recorder is built before the device, so it can be given the device only here.
  if (recorder_) recorder_->watch(device_);
  if (s.input_timers) input_.emplace(*s.input_timers, input_sink(), s.repeat);
}

// The gate calls this back with input. With a recorder the input goes to it alone, not to device_
// as well.
void Session::deliver(const replay::Event& input) {
  if (recorder_) {
    recorder_->deliver(input);
  } else {
    replay::deliver(device_, input);
  }
}

InputSink Session::input_sink() {
  InputSink sink;
  sink.key_down = [this](int vk) { key_down(vk); };
  sink.key_up = [this](int vk) { key_up(vk); };
  sink.pointer.mouse_down = [this](ElementId e, MouseButton b, ShiftState s, int x, int y) {
    mouse_down(e, b, s, x, y);
  };
  sink.pointer.mouse_up = [this](ElementId e, MouseButton b, ShiftState s, int x, int y) { mouse_up(e, b, s, x, y); };
  sink.pointer.mouse_move = [this](ElementId e, ShiftState s, int x, int y) { mouse_move(e, s, x, y); };
  return sink;
}

// With a guard that catches, a failed device creation still lets the stored choices be read; a
// failed read of the pause setting skips the mute too.
void Session::form_create() {
  guard([this] { device_.FormCreate(); });
  guard([this] {
    gate_.set_pause_when_inactive(read_setting(settings_, setting::kPauseWhenInactive) != 0);
    apply_mute(read_setting(settings_, setting::kMuted) != 0);
  });
}

// Passes the gate's answer through, so the listener hears nothing when a call changed nothing.
bool Session::said(bool changed) {
  if (changed && state_) state_(paused(), muted_);
  return changed;
}

bool Session::set_paused(bool paused) { return said(gate_.set_paused(paused)); }

bool Session::window_inactive() { return said(gate_.window_inactive()); }

bool Session::window_active() { return said(gate_.window_active()); }

// The listener is told even if the value is the same, and muted_ is set first so that both
// callbacks find the new state.
void Session::apply_mute(bool muted) {
  muted_ = muted;
  if (mute_output_) mute_output_(muted);
  if (state_) state_(paused(), muted_);
}

void Session::toggle_mute() {
  // Heard (or not) at once; a choice that cannot be stored holds for this session.
  apply_mute(!muted_);
  guard([this] { write_setting(settings_, setting::kMuted, muted_ ? 1 : 0); });
}

int Session::stored_sound_mode() { return read_setting(settings_, setting::kSoundMode); }

void Session::store_sound_mode(int mode) { write_setting(settings_, setting::kSoundMode, mode); }

std::optional<int> Session::choose_sound(int mode) {
  const std::optional<int> output = chosen_output(mode);
  // Returning here leaves SoundEnabled and the stored choice as they were.
  if (!output) return std::nullopt;
  sound_.SoundEnabled = *output != 0;
  if (play_on_unstored_choice_)
    guard([this, mode] { store_sound_mode(mode); });
  else
    store_sound_mode(mode);
  return output;
}

// The -1 stored on failure is a position chosen_output turns down, so it reads back as no choice.
bool Session::start_sound(int output_kind) {
  if (sound_.start(output_kind)) return true;
  // The next launch opens without a preselected output.
  guard([this] { store_sound_mode(-1); });
  return false;
}

PlayOutcome Session::play(int mode) {
  const std::optional<int> output = choose_sound(mode);
  if (!output) return PlayOutcome::NoChoice;
  // Output 0 is the choice without sound: the service is not started and PLAY still succeeds.
  if (*output != 0 && !start_sound(*output)) return PlayOutcome::SoundFailed;
  return PlayOutcome::Playing;
}

void Session::release_sound() {
  // Switched off first, so that Suona and Silenzio no longer reach the library once the handles
  // are cleared.
  sound_.SoundEnabled = false;
  sound_.release();
}

void Session::end_recording() {
  if (recorder_) recorder_->close();
}

void Session::close() {
  end_recording();
  release_sound();
}

}  // namespace zampo
