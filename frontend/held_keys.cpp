#include "held_keys.h"

#include <QGuiApplication>
#include <QStyleHints>

#include "window_system.h"

namespace zampo {

RepeatTiming desktop_repeat_timing() {
  if (const auto x11 = x11_key_repeat()) return *x11;
  RepeatTiming timing;
  timing.interval_ms = repeat_interval_ms(QGuiApplication::styleHints()->keyboardAutoRepeatRate());
  return timing;
}

KeyReleases desktop_key_releases() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return KeyReleases::Final;
  return x11_detectable_auto_repeat(true) ? KeyReleases::Final : KeyReleases::Checked;
}

HeldKeys::HeldKeys(TimerHost& timers, InputLayer& layer, std::function<int(int key)> device_key, KeyReleases releases,
                   std::function<void()> check_releases)
    : timers_(timers),
      layer_(layer),
      device_key_(std::move(device_key)),
      releases_(releases),
      check_releases_(std::move(check_releases)),
      settle_timer_(timers_.add_timer([this] { settle(); })) {}

HeldKeys::Press HeldKeys::press(int key, std::uint64_t time, bool auto_repeat) {
  Key& k = keys_[key];
  const bool paired = releases_ == KeyReleases::Checked && time != 0 && k.released && time >= k.release_time &&
                      time - k.release_time <= kRepeatPairMs;
  const bool held = k.down && !k.releasing;
  const int device_key = device_key_(key);
  if (!auto_repeat && !paired && !held) {
    // The release before this press was a real one: it goes first.
    if (k.releasing) finish_release(key, k);
    k.down = true;
    if (device_key != 0) layer_.key_press(key, device_key);
    return Press::New;
  }
  // The key is held: one not seen go down (held before the window had the
  // keyboard, or its release already handed on) is held from now on.
  k.down = true;
  k.releasing = false;
  if (device_key != 0) layer_.key_repeat(key, device_key);
  return Press::Repeat;
}

void HeldKeys::release(int key, std::uint64_t time, bool auto_repeat) {
  // Qt flags a release when the press of the same repeat has come with it.
  if (auto_repeat) return;
  Key& k = keys_[key];
  if (releases_ == KeyReleases::Final) return finish_release(key, k);
  k.released = true;
  k.release_time = time;
  k.releasing = true;
  if (!check_releases_) return timers_.arm(settle_timer_, kReleaseHoldMs);
  k.question = ++asked_;
  timers_.arm(settle_timer_, kReleaseCheckLimitMs);
  check_releases_();
}

void HeldKeys::releases_checked() {
  if (answered_ == asked_) return;
  ++answered_;
  for (auto& [key, k] : keys_) {
    if (k.releasing && k.question <= answered_) finish_release(key, k);
  }
  if (answered_ == asked_) timers_.disarm(settle_timer_);
}

void HeldKeys::settle() {
  timers_.disarm(settle_timer_);
  for (auto& [key, k] : keys_) {
    if (k.releasing) finish_release(key, k);
  }
}

void HeldKeys::finish_release(int key, Key& k) {
  k.releasing = false;
  k.down = false;
  layer_.key_release(key);
}

void HeldKeys::focus_lost() {
  settle();
  for (auto& [key, k] : keys_) k.down = false;
  layer_.focus_lost();
}

}  // namespace zampo
