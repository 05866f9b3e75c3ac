#pragma once
// The label on the device's case that says what the game is doing: paused,
// muted, a record being watched and how far. Both front ends draw it in the
// device's own print, over the photograph and never over an element.

#include <cstdint>
#include <string>

#include "product/launcher_layout.h"

namespace zampo {

// The strip of bare case between the screen's panel and the line above the
// keys, clear of the hinges and of the closed lid's edge.
inline constexpr Place kStateLabelPlace{84, 334, 212, 10};
// The printed plates' colours (the GAME A / GAME B / TIME band): a dark red
// plate with the case's cream letters, as 0xRRGGBB.
inline constexpr unsigned kStateLabelPlate = 0x7a1f2b;
inline constexpr unsigned kStateLabelInk = 0xf4ead8;
// The letters' height on the case, in device pixels.
inline constexpr int kStateLabelLetterHeight = 7;

struct GameStateShown {
  bool paused = false;
  bool muted = false;
  bool replay = false;  // a record is being watched
  std::uint64_t elapsed_ms = 0;
  std::uint64_t total_ms = 0;
};

// The label's text, in the case's capitals: "REPLAY 0:12 / 1:05 · PAUSED · MUTED";
// empty when there is nothing to say.
std::string state_label_text(const GameStateShown& state);

}  // namespace zampo
