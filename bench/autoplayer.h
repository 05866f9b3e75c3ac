#pragma once
// A tireless Game A player for the benches: strikes a note standing in row 4
// of the dog's lane, otherwise walks towards the nearest note in row 4, then
// row 3. Called after every timer tick; acts only while the keys do.

#include <cstdlib>

#include "device/device.h"

namespace zampo::bench {

enum class Aim { Play, WalkOffLeft, Idle };

// Opens the lid once and presses and releases Game A.
inline void start_game_a(Device& d) {
  if (d.visible(Im_BaseTop)) d.mouse_up(Sh_Open, MouseButton::Left, {}, 1, 1);
  d.mouse_down(Puls_GameA, MouseButton::Left, ShiftState{.left = true}, 1, 1);
  d.mouse_up(Puls_GameA, MouseButton::Left, {}, 1, 1);
}

inline void tap(Device& d, int key) {
  d.FormKeyDown(key);
  d.FormKeyUp(key);
}

inline void autoplay(Device& d, Aim aim) {
  if (!d.ControlsEnabled || aim == Aim::Idle) return;
  if (aim == Aim::WalkOffLeft) return tap(d, keys::kLeft);
  const int at = d.ZampoPos;
  if (d.visible(Device::NoteCells[at][4])) return tap(d, keys::kControl);
  for (int row : {4, 3}) {
    int best = 0;
    for (int lane = 1; lane <= 4; ++lane)
      if (d.visible(Device::NoteCells[lane][row]) && (best == 0 || std::abs(lane - at) < std::abs(best - at)))
        best = lane;
    if (best == at) return;
    if (best != 0) return tap(d, best > at ? keys::kRight : keys::kLeft);
  }
}

}  // namespace zampo::bench
