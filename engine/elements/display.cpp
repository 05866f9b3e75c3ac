/*
 * Keeps the visible flag and picture of each element, starting from the element table, and reports
 * the rectangle of a change that can alter the screen. The setters return early when nothing
 * changes, so repeated calls cause no repaint.
 */
#include "elements/display.h"

namespace zampo {

Display::Display() {
  for (int i = 0; i < ElementCount; ++i) {
    const auto& s = kElements[i];
    state_[i].visible = s.visible;
    state_[i].picture = s.has_own_asset() ? static_cast<ElementId>(i) : NoElement;
  }
}

void Display::set_visible(ElementId id, bool v) {
  if (state_[id].visible == v) return;
  state_[id].visible = v;
  mark_dirty(id);
}

void Display::set_picture(ElementId id, PictureRef p) {
  if (state_[id].picture == p) return;
  state_[id].picture = p;
  // A hidden element draws nothing, so its new picture shows only when it is shown again.
  if (state_[id].visible) mark_dirty(id);
}

// Copies each source's picture as it stands at that moment, in table order, so a source that is
// itself a copy must come earlier in the table.
void Display::copy_shared_pictures() {
  for (int i = 0; i < ElementCount; ++i) {
    if (kElements[i].picture == PictureKind::Copy) copy_picture(static_cast<ElementId>(i), kElements[i].copy_of);
  }
}

ElementId Display::hit_test(int x, int y) const {
  for (int i = ElementCount - 1; i >= 0; --i) {
    if (state_[i].visible && rect_of(static_cast<ElementId>(i)).contains(x, y)) return static_cast<ElementId>(i);
  }
  return NoElement;
}

void Display::mark_dirty(ElementId id) {
  if (on_dirty_) on_dirty_(rect_of(id));
}

}  // namespace zampo
