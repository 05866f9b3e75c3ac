#include "key_intake.h"

#include <utility>

#include "window_system.h"

namespace zampo {

KeyIntake::KeyIntake(InputSink sink, RepeatTiming key_repeat, KeyReleases key_releases)
    : release_marker_(key_releases == KeyReleases::Checked
                          ? X11EventMarker::create([this] { keys_.releases_checked(); })
                          : nullptr),
      input_(key_timers_, std::move(sink), key_repeat),
      keys_(
          key_timers_, input_, [this](int key) { return played(key); }, key_releases,
          release_marker_ ? std::function<void()>([this] { release_marker_->send(); }) : nullptr) {}

std::optional<HeldKeys::Press> KeyIntake::shortcut_override(const QKeyEvent& event) {
  if (!tracked(event.key())) return std::nullopt;
  const HeldKeys::Press press = take_press(event);
  override_press_ = TakenPress{event.key(), event.timestamp(), event.isAutoRepeat(), press};
  return press;
}

std::optional<HeldKeys::Press> KeyIntake::key_press(const QKeyEvent& event) {
  if (!tracked(event.key())) return std::nullopt;
  return take_press(event);
}

HeldKeys::Press KeyIntake::take_press(const QKeyEvent& event) {
  const auto taken = std::exchange(override_press_, std::nullopt);
  if (taken && taken->key == event.key() && taken->time == event.timestamp() &&
      taken->auto_repeat == event.isAutoRepeat())
    return taken->press;
  const quint32 code = event.nativeScanCode();
  const bool held_before = code < held_at_focus_.size() && held_at_focus_.test(code);
  return keys_.press(event.key(), event.timestamp(), event.isAutoRepeat() || held_before);
}

bool KeyIntake::key_release(const QKeyEvent& event) {
  override_press_.reset();
  if (event.nativeScanCode() < held_at_focus_.size() && !event.isAutoRepeat())
    held_at_focus_.reset(event.nativeScanCode());
  if (!tracked(event.key())) return false;
  // The layer gets the release from keys_, at once or once it is sure that no repeat's press follows.
  keys_.release(event.key(), event.timestamp(), event.isAutoRepeat());
  return true;
}

void KeyIntake::focus_in() {
  // A key held since before comes as presses that Qt cannot tell from new ones
  // where the X server sends no release before a repeat.
  held_at_focus_ = x11_keys_down();
}

void KeyIntake::focus_out() {
  held_at_focus_.reset();
  keys_.focus_lost();
}

}  // namespace zampo
