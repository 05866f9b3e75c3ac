/*
 * Merges keyboard keys, fingers and controller controls into one stream of key and button events.
 * The input methods turn an event into a holder and pass it to hold, directly or through
 * let_go_where; hold compares the holders before and after and reports only a change between up
 * and down. Repeats reach the sink from the window system through key_repeat or from the timer
 * through repeat_tick, and last_ and timed_ decide which of the two is heard.
 */
#include "input/input_layer.h"

#include <cmath>
#include <utility>
#include <vector>

namespace zampo {

namespace {

// The stick's two directions hold the arrows apart from the pad's buttons.
constexpr int kStickLeft = 100;
constexpr int kStickRight = 101;

}  // namespace

unsigned repeat_interval_ms(int per_second) {
  if (per_second <= 0) per_second = 30;
  return static_cast<unsigned>(std::lround(1000.0 / per_second));
}

// The sink parameter has been moved from by the time pointer_ is built, so pointer_ takes
// sink_.pointer; this relies on sink_ being declared before pointer_.
InputLayer::InputLayer(TimerHost& timers, InputSink sink, RepeatTiming timing)
    : timers_(timers),
      sink_(std::move(sink)),
      timing_(timing),
      pointer_(sink_.pointer),
      repeat_timer_(timers_.add_timer([this] { repeat_tick(); })) {}

bool InputLayer::down(int device_key) const {
  const auto it = held_.find(device_key);
  return it != held_.end() && !it->second.empty();
}

void InputLayer::key_press(int key, int device_key) {
  const Holder holder{Kind::Key, 0, key};
  // A press of a key already held is the window system's repeat, whatever it says.
  if (held_[device_key].count(holder) != 0) return key_repeat(key, device_key);
  hold(device_key, holder, true);
}

void InputLayer::key_repeat(int key, int device_key) {
  const Holder holder{Kind::Key, 0, key};
  // Held since before the window had the keyboard: it is held from now on.
  if (held_[device_key].count(holder) == 0) return hold(device_key, holder, true);
  // While timed_ is set the timer makes the repeats, so one from the window system would double
  // them. For CTRL it is set as long as CTRL is the last key pressed.
  if (device_key == last_ && !timed_ && sink_.key_down) sink_.key_down(device_key);
}

void InputLayer::key_release(int key) {
  let_go_where([key](const Holder& h) { return h.kind == Kind::Key && h.control == key; });
}

void InputLayer::focus_lost() {
  let_go_where([](const Holder& h) { return h.kind == Kind::Key; });
}

void InputLayer::touch(int finger, int device_key) {
  const Holder holder{Kind::Touch, 0, finger};
  // A finger moving about on the same key must not release and press it again; only a change of
  // key goes through the release below.
  if (device_key != 0 && held_[device_key].count(holder) != 0) return;
  let_go_where([&holder](const Holder& h) { return h == holder; });
  if (device_key != 0) hold(device_key, holder, true);
}

void InputLayer::pad(const PadEvent& e) {
  switch (e.kind) {
    case PadEvent::Kind::Added: return;
    case PadEvent::Kind::Removed:
      return let_go_where([&e](const Holder& h) { return h.kind == Kind::Pad && h.unit == e.pad; });
    case PadEvent::Kind::Control: break;
  }
  if (e.control != PadControl::StickX) {
    const int out = pad_holds(e.control);
    if (out != 0) hold(out, {Kind::Pad, e.pad, static_cast<int>(e.control)}, e.value != 0);
    return;
  }
  const Holder stick_left{Kind::Pad, e.pad, kStickLeft};
  const Holder stick_right{Kind::Pad, e.pad, kStickRight};
  const bool left_held = held_[keys::kLeft].count(stick_left) > 0;
  const bool right_held = held_[keys::kRight].count(stick_right) > 0;
  // Pressing needs kStickPress, staying pressed only more than kStickRelease, so a stick trembling
  // around the press point does not send a burst of presses and releases.
  const bool left = e.value <= -kStickPress || (left_held && e.value < -kStickRelease);
  const bool right = e.value >= kStickPress || (right_held && e.value > kStickRelease);
  // Release before press, so a stick flung across reads as one key up and the other down.
  if (!left) hold(keys::kLeft, stick_left, false);
  if (!right) hold(keys::kRight, stick_right, false);
  if (left) hold(keys::kLeft, stick_left, true);
  if (right) hold(keys::kRight, stick_right, true);
}

bool InputLayer::repeats_itself(int device_key) const {
  if (device_key == keys::kControl) return false;
  const auto it = held_.find(device_key);
  if (it == held_.end()) return false;
  for (const Holder& h : it->second) {
    if (h.kind == Kind::Key) return true;
  }
  return false;
}

// Adds or removes one holder of out and acts on the difference. If a keyboard key holds Left and a
// finger joins, the set goes from 1 to 2 and no key_down is sent; lifting the key leaves 1 and
// sends nothing; lifting the finger leaves 0 and sends key_up.
void InputLayer::hold(int out, Holder holder, bool held) {
  auto& holders = held_[out];
  const bool was_down = !holders.empty();
  const bool had = holders.count(holder) != 0;
  if (held) {
    holders.insert(holder);
  } else {
    holders.erase(holder);
  }
  const bool down = !holders.empty();
  if (out < 0) {
    if (down != was_down) game_button(out, down);
    return;
  }
  if (down && was_down) {
    // A stick held over sends the same holder again with each movement; without the test of had,
    // those would count as new presses and take the repeat from the other key.
    if (held && !had && out != last_) {
      // A key held already and pressed again elsewhere is the key pressed last.
      last_ = out;
      timed_ = false;
      timers_.disarm(repeat_timer_);
      if (!repeats_itself(out)) time_repeat(timing_.delay_ms);
      return;
    }
    // Its holders changed: the repeat of the key pressed last follows who repeats it.
    if (out != last_) return;
    // When the last keyboard key lets go but a finger still holds, the timer takes over at the
    // interval, not the delay, since the key has been down already.
    const bool timed = !repeats_itself(out);
    if (timed && !timed_) time_repeat(timing_.interval_ms);
    if (!timed && timed_) {
      timed_ = false;
      timers_.disarm(repeat_timer_);
    }
    return;
  }
  if (down == was_down) return;
  if (down) {
    last_ = out;
    timed_ = false;
    timers_.disarm(repeat_timer_);
    if (!repeats_itself(out)) time_repeat(timing_.delay_ms);
    if (sink_.key_down) sink_.key_down(out);
    return;
  }
  // No older key takes over: with Left held, then Right pressed and released, Left stays down but
  // does not repeat until it is pressed again.
  if (last_ == out) {
    last_ = 0;
    timed_ = false;
    timers_.disarm(repeat_timer_);
  }
  if (sink_.key_up) sink_.key_up(out);
}

void InputLayer::let_go_where(const std::function<bool(const Holder&)>& test) {
  // Collected first, because hold erases from the very sets this loop walks.
  std::vector<std::pair<int, Holder>> going;
  for (const auto& [out, holders] : held_) {
    for (const Holder& h : holders) {
      if (test(h)) going.emplace_back(out, h);
    }
  }
  for (const auto& [out, h] : going) hold(out, h, false);
}

void InputLayer::time_repeat(unsigned first_ms) {
  timed_ = true;
  timers_.arm(repeat_timer_, first_ms);
}

// Rearms before calling key_down, so that if the call leads to the key's release, the disarm comes
// last and holds.
void InputLayer::repeat_tick() {
  // The first tick ends the delay; from then on the timer runs at the rate.
  timers_.arm(repeat_timer_, timing_.interval_ms);
  if (sink_.key_down) sink_.key_down(last_);
}

void InputLayer::game_button(int out, bool down) {
  const int which = out == kHoldsGameA ? 0 : 1;
  const ElementId face = which == 0 ? Puls_GameA : Puls_GameB;
  const ElementSpec& s = element_info(face);
  if (down) {
    // A refused press is not tried again while the button stays held, as hold reports only the
    // first holder. The release is not put to this test, so an accepted press still gets its
    // mouse_up.
    if (takes_clicks_ && !takes_clicks_()) return;
    game_pressed_[which] = true;
    ShiftState shift;
    shift.left = true;
    if (sink_.pointer.mouse_down) sink_.pointer.mouse_down(face, MouseButton::Left, shift, s.width / 2, s.height / 2);
  } else if (std::exchange(game_pressed_[which], false)) {
    if (sink_.pointer.mouse_up)
      sink_.pointer.mouse_up(face, MouseButton::Left, ShiftState{}, s.width / 2, s.height / 2);
  }
}

}  // namespace zampo
