#pragma once
// An input as it reaches the device, and handing it over.

#include "device/device.h"
#include "replay/record.h"

namespace zampo::replay {

inline bool is_input(EventKind k) {
  return k == EventKind::KeyDown || k == EventKind::KeyUp || k == EventKind::MouseDown || k == EventKind::MouseUp ||
         k == EventKind::MouseMove;
}

// Runs the device's handler of an input event; anything else is ignored.
inline void deliver(Device& d, const Event& e) {
  switch (e.kind) {
    case EventKind::KeyDown: d.FormKeyDown(e.key); break;
    case EventKind::KeyUp: d.FormKeyUp(e.key); break;
    case EventKind::MouseDown: d.mouse_down(e.target, e.button, e.shift, e.x, e.y); break;
    case EventKind::MouseUp: d.mouse_up(e.target, e.button, e.shift, e.x, e.y); break;
    case EventKind::MouseMove: d.mouse_move(e.target, e.shift, e.x, e.y); break;
    case EventKind::Tick:
    case EventKind::Seed:
    case EventKind::Draw:
    case EventKind::Raised:
    case EventKind::Paused: break;
  }
}

inline Event key_event(bool down, int key) {
  Event e;
  e.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
  e.key = key;
  return e;
}

inline Event mouse_event(EventKind kind, ElementId target, MouseButton button, ShiftState shift, int x, int y) {
  Event e;
  e.kind = kind;
  e.target = target;
  e.button = button;
  e.shift = shift;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace zampo::replay
