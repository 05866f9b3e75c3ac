#pragma once
// Run-time state of every element of the table: visible flags and pictures. A change
// marks the element's rectangle dirty; the front end repaints dirty areas
// after the current event.

#include <array>
#include <functional>

#include "elements/elements.h"

namespace zampo {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  constexpr bool contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
  constexpr bool operator==(const Rect&) const = default;
};

constexpr Rect rect_of(ElementId id) {
  const auto& s = element_info(id);
  return {s.left, s.top, s.width, s.height};
}

// A picture is identified by the element whose asset it is; NoElement is no picture.
using PictureRef = ElementId;

class Display {
 public:
  using DirtyListener = std::function<void(const Rect&)>;

  Display();

  bool visible(ElementId id) const { return state_[id].visible; }
  void set_visible(ElementId id, bool v);
  void show(ElementId id) { set_visible(id, true); }
  void hide(ElementId id) { set_visible(id, false); }

  PictureRef picture(ElementId id) const { return state_[id].picture; }
  void set_picture(ElementId id, PictureRef p);
  // The receiver's picture becomes a copy of the source's; its own transparent flag stays.
  void copy_picture(ElementId to, ElementId from) { set_picture(to, picture(from)); }

  // Every element whose picture is a copy receives its source's picture, as at window creation.
  void copy_shared_pictures();

  // The last visible element in table order whose rectangle holds (x, y), or NoElement.
  ElementId hit_test(int x, int y) const;

  void set_dirty_listener(DirtyListener l) { on_dirty_ = std::move(l); }

 private:
  struct State {
    bool visible = false;
    PictureRef picture = NoElement;
  };
  void mark_dirty(ElementId id);

  std::array<State, ElementCount> state_{};
  DirtyListener on_dirty_;
};

}  // namespace zampo
