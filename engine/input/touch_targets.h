#pragma once
// What a finger presses on a touch screen. A fingertip is much larger than
// the device's small printed controls, so each control a finger plays takes
// a target of at least a touch target's size, centred on it (its own area
// when that is larger): the CONTROLLER pad's two halves and HIT, which the
// finger holds as the arrows and CTRL, and GAME A, GAME B, TIME, ACL and the
// lid's OPEN tab, which it presses as the mouse would. Where targets
// overlap, the control whose middle is nearest takes the finger; outside
// every target the finger meets the element under it, as the mouse does.

#include "elements/display.h"

namespace zampo {

struct TouchTarget {
  ElementId element = NoElement;  // the element the finger's press goes to
  int key = 0;                    // the virtual-key code the finger holds (the pad, HIT); 0 for none
};

// The target at device pixel x, y for a touch target size of size device pixels.
TouchTarget touch_target(const Display& display, int x, int y, double size);

}  // namespace zampo
