#pragma once
// A game controller in the engine's terms: the controls the game listens to,
// named by their place on a standard pad, what each of them holds, and how far
// the stick must lean. Both front ends read their pads through this one map.

#include "input.h"

namespace zampo {

enum class PadControl { DpadLeft, DpadRight, South, East, Start, Back, Guide, StickX };

struct PadEvent {
  enum class Kind { Added, Removed, Control };
  Kind kind = Kind::Control;
  int pad = 0;  // the controller's id, unique while the program runs
  PadControl control = PadControl::South;
  // Buttons: 1 pressed, 0 released. StickX: -32768 (left) .. 32767 (right).
  int value = 0;
};

// What a pad's button holds besides keys: the device's Game A and Game B buttons.
inline constexpr int kHoldsGameA = -1;
inline constexpr int kHoldsGameB = -2;

struct PadButton {
  PadControl control;
  int holds;           // a virtual-key code, or kHoldsGameA / kHoldsGameB
  int standard_index;  // the button's index in a browser's standard gamepad layout
};

inline constexpr PadButton kPadButtons[] = {
    {PadControl::DpadLeft, keys::kLeft, 14}, {PadControl::DpadRight, keys::kRight, 15},
    {PadControl::South, keys::kControl, 0},  {PadControl::East, keys::kControl, 1},
    {PadControl::Start, kHoldsGameA, 9},     {PadControl::Back, kHoldsGameB, 8},
    {PadControl::Guide, kHoldsGameB, 16},
};

// How far the stick must lean to press a direction, and how far back it must
// come to release it; the gap keeps a stick held near the edge from chattering.
inline constexpr int kStickPress = 16384;
inline constexpr int kStickRelease = 12000;
// The stick's full lean, by which a front end that reads it as -1 .. 1 scales it.
inline constexpr int kStickFull = 32768;

// What a button holds; 0 for the stick, which holds the arrows by its lean.
constexpr int pad_holds(PadControl control) {
  for (const PadButton& b : kPadButtons) {
    if (b.control == control) return b.holds;
  }
  return 0;
}

}  // namespace zampo
