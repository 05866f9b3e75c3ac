#pragma once
// What the engine receives from the mouse and the keyboard: mouse buttons,
// the shift state of a mouse event, and the virtual-key codes it acts on.
// The front end translates its own events into these at the border.

#include <cstdint>

namespace zampo {

enum class MouseButton : std::uint8_t { Left, Right, Middle };

// Buttons and modifier keys held during a mouse event.
struct ShiftState {
  bool left = false, right = false, middle = false;
  bool shift = false, ctrl = false, alt = false;
};

// Virtual-key codes the game acts on; every other key does nothing.
namespace keys {
inline constexpr int kControl = 17;
inline constexpr int kLeft = 37;
inline constexpr int kRight = 39;
}  // namespace keys

}  // namespace zampo
