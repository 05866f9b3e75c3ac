/*
 * A press stores the element it hits in captured_, moves and releases during the hold follow it
 * there, and the sink gets positions measured from that element's corner, which may be negative
 * during a drag.
 */
#include "input/pointer_capture.h"

namespace zampo {

namespace {

bool any_held(ShiftState s) { return s.left || s.right || s.middle; }

// down() gets a shift state that already includes the new press; taking that button out leaves
// those held before it.
ShiftState without(ShiftState s, MouseButton b) {
  switch (b) {
    case MouseButton::Left: s.left = false; break;
    case MouseButton::Right: s.right = false; break;
    case MouseButton::Middle: s.middle = false; break;
  }
  return s;
}

}  // namespace

void PointerCapture::down(ElementId under, MouseButton button, ShiftState shift, int x, int y) {
  // A press that comes with no other button held, or after presses that found no element, picks anew.
  if (!any_held(without(shift, button)) || captured_ == NoElement) captured_ = under;
  if (captured_ == NoElement) return;
  const ElementSpec& s = element_info(captured_);
  if (sink_.mouse_down) sink_.mouse_down(captured_, button, shift, x - s.left, y - s.top);
}

void PointerCapture::up(MouseButton button, ShiftState shift, int x, int y) {
  // Read before the capture is cleared, so that the last release still reaches the element.
  const ElementId target = captured_;
  if (!any_held(shift)) captured_ = NoElement;
  if (target == NoElement) return;
  const ElementSpec& s = element_info(target);
  if (sink_.mouse_up) sink_.mouse_up(target, button, shift, x - s.left, y - s.top);
}

void PointerCapture::move(ElementId under, ShiftState shift, int x, int y) {
  const ElementId to = target(under);
  if (to == NoElement) return;
  const ElementSpec& s = element_info(to);
  if (sink_.mouse_move) sink_.mouse_move(to, shift, x - s.left, y - s.top);
}

}  // namespace zampo
