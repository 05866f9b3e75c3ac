#pragma once
// Where the launcher's and the About box's elements sit, in client pixels,
// and the two photographs they show, each exactly the size of its place.

#include <cstddef>
#include <string_view>

namespace zampo {

struct Place {
  int left, top, width, height;
};

struct PlacedElement {
  const char* name;
  Place place;
};

// The place of the element called name in table; a name not there does not compile where a constant is needed.
template <std::size_t N>
constexpr Place place_in(const PlacedElement (&table)[N], std::string_view name) {
  for (const PlacedElement& e : table) {
    if (name == e.name) return e.place;
  }
  throw "no element of that name";
}

namespace launcher_layout {

inline constexpr int kClientWidth = 269;
inline constexpr int kClientHeight = 369;

inline constexpr PlacedElement kElements[] = {
    {"La_Title", {10, 16, 249, 15}},    {"La_Version", {87, 32, 96, 15}},     {"La_Released", {6, 52, 257, 14}},
    {"Im_Piccina", {35, 75, 198, 130}}, {"La_Dedicated", {10, 212, 249, 14}}, {"La_Inventor", {30, 228, 209, 14}},
    {"La_Http", {36, 250, 198, 15}},    {"La_Email", {24, 272, 222, 15}},     {"La_Sound", {32, 301, 100, 14}},
    {"CB_Sound", {139, 298, 97, 21}},   {"Puls_Play", {102, 336, 65, 25}},
};

constexpr Place place(std::string_view name) { return place_in(kElements, name); }

}  // namespace launcher_layout

namespace about_layout {

inline constexpr int kClientWidth = 275;
inline constexpr int kClientHeight = 224;

inline constexpr PlacedElement kElements[] = {
    {"Bevel_Foto", {9, 9, 256, 84}},
    {"Im_Foto", {9, 9, 252, 84}},
};

constexpr Place place(std::string_view name) { return place_in(kElements, name); }

// The author's lines: the first at kLineTop, each next kLineStep lower; the
// caption starts at kCaptionLeft, the value ends at kValueRight.
inline constexpr int kLineTop = 104;
inline constexpr int kLineStep = 24;
inline constexpr int kLineHeight = 14;
inline constexpr int kCaptionLeft = 13;
inline constexpr int kValueRight = 261;

}  // namespace about_layout

// A photograph of the launcher or the About box: assets of the same pictures
// folder as the game window's, but no elements of it. The art tool draws them
// at these sizes and both front ends refuse them at any other.
struct PhotoAsset {
  const char* name;  // the file is the name with ".jpg"
  int width;
  int height;
};

constexpr PhotoAsset photo_placed(const char* name, Place p) { return {name, p.width, p.height}; }

inline constexpr PhotoAsset kPiccinaPhoto =
    photo_placed("Im_Piccina", launcher_layout::place("Im_Piccina"));  // the handheld in its box
inline constexpr PhotoAsset kFotoPhoto =
    photo_placed("Im_Foto", about_layout::place("Im_Foto"));  // the author's workbench
inline constexpr PhotoAsset kLauncherPhotos[] = {kPiccinaPhoto, kFotoPhoto};

}  // namespace zampo
