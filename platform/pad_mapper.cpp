/*
 * Keeps, for each output, the set of controls now holding it, and tells the sink only when such a
 * set stops or starts being empty. Events and the removal of a pad both end in set_held, which
 * also runs the one repeat timer shared by all keys. The timer's tick sends the repeated key_down
 * for whichever key repeating_ names.
 */
#include "pad_mapper.h"

#include <cmath>

#include "input.h"

namespace zampo {

namespace {

// Negative, so that game buttons can share held_ with the key codes; set_held tells them apart by
// sign.
constexpr int kGameA = -1;
constexpr int kGameB = -2;
// The stick's two directions hold keys apart from the pad's buttons.
constexpr int kStickLeft = 100;
constexpr int kStickRight = 101;

int output_of(PadControl control) {
  switch (control) {
    case PadControl::DpadLeft: return keys::kLeft;
    case PadControl::DpadRight: return keys::kRight;
    case PadControl::South:
    case PadControl::East: return keys::kControl;
    case PadControl::Start: return kGameA;
    case PadControl::Back:
    case PadControl::Guide: return kGameB;
    case PadControl::StickX: break;
  }
  return 0;
}

}  // namespace

unsigned repeat_interval_ms(int per_second) {
  if (per_second <= 0) per_second = 30;
  return static_cast<unsigned>(std::lround(1000.0 / per_second));
}

PadMapper::PadMapper(TimerHost& timers, PadSink sink, RepeatTiming timing)
    : timers_(timers),
      sink_(std::move(sink)),
      timing_(timing),
      repeat_timer_(timers_.add_timer([this] { repeat_tick(); })) {}

void PadMapper::handle(const PadEvent& e) {
  switch (e.kind) {
    case PadEvent::Kind::Added: return;
    case PadEvent::Kind::Removed: return release_pad(e.pad);
    case PadEvent::Kind::Control: break;
  }
  if (e.control != PadControl::StickX) {
    // The control is part of the holder: with South and East both down, letting go of one leaves
    // kControl held by the other.
    set_held(output_of(e.control), {e.pad, static_cast<int>(e.control)}, e.value != 0);
    return;
  }
  const bool left_held = held_[keys::kLeft].count({e.pad, kStickLeft}) > 0;
  const bool right_held = held_[keys::kRight].count({e.pad, kStickRight}) > 0;
  // A lean of -13000 does not press left afresh, as it falls short of -16384, but it keeps a left
  // already held, which ends only at -12000 or nearer the centre.
  const bool left = e.value <= -kStickPress || (left_held && e.value < -kStickRelease);
  const bool right = e.value >= kStickPress || (right_held && e.value > kStickRelease);
  // Release before press, so a stick flung across reads as one key up and the other down.
  if (!left) set_held(keys::kLeft, {e.pad, kStickLeft}, false);
  if (!right) set_held(keys::kRight, {e.pad, kStickRight}, false);
  if (left) set_held(keys::kLeft, {e.pad, kStickLeft}, true);
  if (right) set_held(keys::kRight, {e.pad, kStickRight}, true);
}

void PadMapper::set_held(Output out, Holder holder, bool held) {
  auto& holders = held_[out];
  const bool was_down = !holders.empty();
  if (held) {
    holders.insert(holder);
  } else {
    holders.erase(holder);
  }
  const bool down = !holders.empty();
  // A second holder or a repeated report changes nothing, so it neither reaches the sink nor
  // restarts the repeat delay.
  if (down == was_down) return;

  if (out < 0) {
    if (sink_.game_button) sink_.game_button(out == kGameA ? GameButton::A : GameButton::B, down);
    return;
  }
  if (down) {
    // The newest key takes over the timer. An older key still held stops repeating, and does not
    // resume when the newer one is released.
    repeating_ = out;
    timers_.arm(repeat_timer_, timing_.delay_ms);
    if (sink_.key_down) sink_.key_down(out, false);
  } else {
    if (repeating_ == out) {
      repeating_ = 0;
      timers_.disarm(repeat_timer_);
    }
    if (sink_.key_up) sink_.key_up(out);
  }
}

void PadMapper::release_pad(int pad) {
  for (auto& [out, holders] : held_) {
    // Gathered first, because set_held erases from the very set being walked, which would
    // invalidate the loop's iterator.
    std::set<Holder> of_pad;
    for (const auto& h : holders) {
      if (h.first == pad) of_pad.insert(h);
    }
    for (const auto& h : of_pad) set_held(out, h, false);
  }
}

void PadMapper::repeat_tick() {
  // The first tick ends the delay; from then on the timer runs at the repeat rate.
  timers_.arm(repeat_timer_, timing_.interval_ms);
  if (sink_.key_down) sink_.key_down(repeating_, true);
}

}  // namespace zampo
