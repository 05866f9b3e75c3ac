#pragma once
// The element a mouse press captures: the element under the first button
// pressed gets that press, every move and every release until all buttons are
// up, wherever the pointer is then, in its own coordinates.

#include <functional>

#include "elements/elements.h"
#include "input.h"

namespace zampo {

struct PointerSink {
  std::function<void(ElementId target, MouseButton button, ShiftState shift, int x, int y)> mouse_down;
  std::function<void(ElementId target, MouseButton button, ShiftState shift, int x, int y)> mouse_up;
  std::function<void(ElementId target, ShiftState shift, int x, int y)> mouse_move;
};

class PointerCapture {
 public:
  explicit PointerCapture(PointerSink sink) : sink_(std::move(sink)) {}

  // A button went down or up at device pixel x, y over the element under (or
  // NoElement); shift holds the buttons down after the change.
  void down(ElementId under, MouseButton button, ShiftState shift, int x, int y);
  void up(MouseButton button, ShiftState shift, int x, int y);
  void move(ElementId under, ShiftState shift, int x, int y);

  // The element that gets a move over under now.
  ElementId target(ElementId under) const { return captured_ != NoElement ? captured_ : under; }
  // The element the buttons held belong to; NoElement when none is held.
  ElementId captured() const { return captured_; }

 private:
  PointerSink sink_;
  ElementId captured_ = NoElement;
};

}  // namespace zampo
