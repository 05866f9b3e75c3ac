/*
 * Filters key and mouse events by the pause state and hands the rest to deliver_ inside guard_.
 * Presses let through are remembered in keys_down_ and buttons_down_; a release blocked by a pause
 * joins held_back_ only if its press is found there. Ending the pause through set_paused, which
 * the window methods also use, sends that queue.
 */
#include "pause/pause_gate.h"

#include <utility>

#include "replay/delivery.h"

namespace zampo {

PauseGate::PauseGate(PausableTimerHost& timers, SoundService& sound, Deliver deliver, Guard guard)
    : timers_(timers), sound_(sound), deliver_(std::move(deliver)), guard_(std::move(guard)) {
  if (!guard_) guard_ = [](const std::function<void()>& handler) { handler(); };
}

bool PauseGate::acts_while_paused(ElementId target) { return element_info(target).mouse == MouseGroup::Drag; }

void PauseGate::pass(const replay::Event& input) {
  guard_([&] { deliver_(input); });
}

void PauseGate::mouse_down(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  if (paused() && !acts_while_paused(target)) return;
  buttons_down_.insert(target);
  pass(replay::mouse_event(replay::EventKind::MouseDown, target, button, shift, x, y));
}

void PauseGate::mouse_up(ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  // Erased before the pause check, so a second release in the same pause finds no press and is
  // dropped.
  const bool seen = buttons_down_.erase(target) != 0;
  const replay::Event up = replay::mouse_event(replay::EventKind::MouseUp, target, button, shift, x, y);
  if (paused() && !acts_while_paused(target)) {
    if (seen) held_back_.push_back(up);
    return;
  }
  pass(up);
}

void PauseGate::mouse_move(ElementId target, ShiftState shift, int x, int y) {
  if (paused() && !acts_while_paused(target)) return;
  pass(replay::mouse_event(replay::EventKind::MouseMove, target, {}, shift, x, y));
}

void PauseGate::key_down(int virtual_key) {
  if (paused()) return;
  keys_down_.insert(virtual_key);
  pass(replay::key_event(true, virtual_key));
}

void PauseGate::key_up(int virtual_key) {
  const bool seen = keys_down_.erase(virtual_key) != 0;
  if (paused()) {
    if (seen) held_back_.push_back(replay::key_event(false, virtual_key));
    return;
  }
  pass(replay::key_event(false, virtual_key));
}

bool PauseGate::set_paused(bool paused) {
  // Cleared even when the state stays the same: a player's pause during an inactivity pause makes
  // it outlast the window's return.
  paused_while_inactive_ = false;
  if (paused == this->paused()) return false;
  if (paused) {
    timers_.pause();
    guard_([this] { sound_.Silenzio(); });
  } else {
    timers_.resume();
    // The queue is emptied before the first release goes out, so a handler calling back into the
    // gate cannot change the vector being looped over.
    for (const replay::Event& release : std::exchange(held_back_, {})) pass(release);
  }
  return true;
}

bool PauseGate::window_inactive() {
  if (!pause_when_inactive_ || paused()) return false;
  set_paused(true);
  // Set after set_paused, which clears it.
  paused_while_inactive_ = true;
  return true;
}

bool PauseGate::window_active() { return paused_while_inactive_ && set_paused(false); }

}  // namespace zampo
