#include "held_keys.h"

#include <QGuiApplication>
#include <QStyleHints>

#include "input.h"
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

HeldKeys::HeldKeys(TimerHost& timers, KeySink sink, RepeatTiming timing, KeyReleases releases,
                   std::function<bool(int key)> repeats_itself)
    : timers_(timers),
      sink_(std::move(sink)),
      timing_(timing),
      releases_(releases),
      repeats_itself_(repeats_itself ? std::move(repeats_itself) : [](int key) { return key == keys::kControl; }),
      settle_timer_(timers_.add_timer([this] { settle(); })),
      repeat_timer_(timers_.add_timer([this] { repeat_tick(); })) {}

HeldKeys::Press HeldKeys::press(int virtual_key, std::uint64_t time, bool auto_repeat) {
  Key& k = keys_[virtual_key];
  const bool paired = releases_ == KeyReleases::Checked && time != 0 && k.released && time >= k.release_time &&
                      time - k.release_time <= kRepeatPairMs;
  const bool held = k.down && !k.releasing;
  if (!auto_repeat && !paired && !held) {
    // The release before this press was a real one: the device gets it first.
    if (k.releasing) finish_release(virtual_key, k);
    k.down = true;
    last_ = virtual_key;
    stop_repeat();
    if (repeats_itself_(virtual_key)) start_repeat(timing_.delay_ms);
    return Press::New;
  }

  // The key is held. One the device has not seen go down (held before the
  // window had the keyboard, or its release already handed on) repeats
  // again unless another key was pressed since.
  const bool unknown = !k.down;
  k.down = true;
  k.releasing = false;
  if (unknown && last_ == 0) last_ = virtual_key;
  if (virtual_key != last_) return Press::Dropped;
  if (!repeats_itself_(virtual_key)) return Press::Repeat;
  // The release held back stopped the repeat: it goes on at the rate.
  if (!repeating_) start_repeat(timing_.interval_ms);
  return Press::Dropped;
}

void HeldKeys::release(int virtual_key, std::uint64_t time, bool auto_repeat) {
  // Qt flags a release when the press of the same repeat has come with it.
  if (auto_repeat) return;
  Key& k = keys_[virtual_key];
  if (virtual_key == last_) stop_repeat();
  if (releases_ == KeyReleases::Final) return finish_release(virtual_key, k);
  k.released = true;
  k.release_time = time;
  k.releasing = true;
  if (!sink_.check_releases) return timers_.arm(settle_timer_, kReleaseHoldMs);
  k.question = ++asked_;
  timers_.arm(settle_timer_, kReleaseCheckLimitMs);
  sink_.check_releases();
}

void HeldKeys::releases_checked() {
  if (answered_ == asked_) return;
  ++answered_;
  for (auto& [virtual_key, k] : keys_) {
    if (k.releasing && k.question <= answered_) finish_release(virtual_key, k);
  }
  if (answered_ == asked_) timers_.disarm(settle_timer_);
}

void HeldKeys::settle() {
  timers_.disarm(settle_timer_);
  for (auto& [virtual_key, k] : keys_) {
    if (k.releasing) finish_release(virtual_key, k);
  }
}

void HeldKeys::finish_release(int virtual_key, Key& k) {
  k.releasing = false;
  k.down = false;
  if (last_ == virtual_key) last_ = 0;
  if (sink_.key_up) sink_.key_up(virtual_key);
}

void HeldKeys::focus_lost() {
  settle();
  stop_repeat();
  for (auto& [virtual_key, k] : keys_) k.down = false;
  last_ = 0;
}

void HeldKeys::start_repeat(unsigned first_ms) {
  repeating_ = true;
  timers_.arm(repeat_timer_, first_ms);
}

void HeldKeys::stop_repeat() {
  repeating_ = false;
  timers_.disarm(repeat_timer_);
}

void HeldKeys::repeat_tick() {
  // The first tick ends the delay; from then on the timer runs at the rate.
  timers_.arm(repeat_timer_, timing_.interval_ms);
  if (sink_.key_down) sink_.key_down(last_);
}

}  // namespace zampo
