#pragma once
// The fixed element set of the game window: every picture element and click
// area with its rectangle, drawing order, initial flags and picture source.
// Shared by the engine, the Qt front end and the art generator.

#include <array>
#include <cstddef>

namespace zampo {

enum class PictureKind : unsigned char {
  Jpeg,   // photograph asset of its own
  Bits1,  // 1-bit palette bitmap asset of its own
  Bits4,  // 4-bit palette bitmap asset of its own
  Copy,   // no asset: receives a copy of another element's picture at creation
  None,   // picture element that starts with no picture (the digit slots)
  Area,   // click area: never draws
};

enum class CursorShape : unsigned char { Arrow, Hand, Help };

// Which handlers an element's mouse events go to.
enum class MouseGroup : unsigned char { None, Drag, GameA, GameB, Time, Open, Acl };

enum ElementId : int {
  NoElement = -1,
#define ELEMENT(name, ...) name,
#include "elements/element_table.inc"
#undef ELEMENT
  ElementCount
};

struct ElementSpec {
  const char* name;
  const char* shows;
  int left, top, width, height;
  bool visible;
  bool transparent;
  PictureKind picture;
  ElementId copy_of;
  CursorShape cursor;
  const char* hint;
  MouseGroup mouse;

  constexpr bool has_own_asset() const {
    return picture == PictureKind::Jpeg || picture == PictureKind::Bits1 || picture == PictureKind::Bits4;
  }
  constexpr bool is_click_area() const { return picture == PictureKind::Area; }
};

inline constexpr std::array<ElementSpec, ElementCount> kElements = {{
#define ELEMENT(name, shows, l, t, w, h, vis, tr, pic, copy, cur, hint, mouse) \
  {#name, shows, l, t, w, h, vis, tr, PictureKind::pic, copy, CursorShape::cur, hint, MouseGroup::mouse},
#include "elements/element_table.inc"
#undef ELEMENT
}};

inline constexpr const ElementSpec& element_info(ElementId id) { return kElements[static_cast<std::size_t>(id)]; }

// Name of the picture asset file of an element with an asset of its own.
inline constexpr const char* asset_extension(PictureKind k) { return k == PictureKind::Jpeg ? ".jpg" : ".bmp"; }

}  // namespace zampo
