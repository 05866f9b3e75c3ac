#include "input/touch_targets.h"

#include <algorithm>

#include "input.h"

namespace zampo {

namespace {

struct Control {
  ElementId element;
  int key;
  bool left_half;  // the pad's halves are one element split in two
  bool right_half;
};

constexpr Control kControls[] = {
    {Sh_Movement, keys::kLeft, true, false},
    {Sh_Movement, keys::kRight, false, true},
    {Puls_Hit, keys::kControl, false, false},
    {Puls_GameA, 0, false, false},
    {Puls_GameB, 0, false, false},
    {Puls_Time, 0, false, false},
    {Sh_ACL, 0, false, false},
    {Sh_Open, 0, false, false},
};

struct Area {
  double left, top, right, bottom;
};

Area area_of(const Control& c) {
  const ElementSpec& s = element_info(c.element);
  const int half = s.width / 2;
  const double left = c.right_half ? s.left + half : s.left;
  const double right = c.left_half ? s.left + half : s.left + s.width;
  return {left, static_cast<double>(s.top), right, static_cast<double>(s.top + s.height)};
}

}  // namespace

TouchTarget touch_target(const Display& display, int x, int y, double size) {
  // The middle of the device pixel the finger is on.
  const double px = x + 0.5, py = y + 0.5;
  const Control* best = nullptr;
  double best_distance = 0;
  for (const Control& c : kControls) {
    // The lid's tab counts while the lid is closed; a button's face may be down (hidden) and still be the button.
    if (c.element == Sh_Open && !display.visible(Sh_Open)) continue;
    const Area a = area_of(c);
    const double cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
    const double half_w = std::max(size, a.right - a.left) / 2, half_h = std::max(size, a.bottom - a.top) / 2;
    if (px < cx - half_w || px >= cx + half_w || py < cy - half_h || py >= cy + half_h) continue;
    const double distance = (px - cx) * (px - cx) + (py - cy) * (py - cy);
    if (!best || distance < best_distance) {
      best = &c;
      best_distance = distance;
    }
  }
  // Under the closed lid nothing but its tab plays.
  if (best && best->element != Sh_Open && display.visible(Im_BaseTop)) {
    const ElementSpec& lid = element_info(Im_BaseTop);
    if (px >= lid.left && px < lid.left + lid.width && py >= lid.top && py < lid.top + lid.height) best = nullptr;
  }
  if (!best) return {display.hit_test(x, y), 0};
  return {best->element, best->key};
}

}  // namespace zampo
