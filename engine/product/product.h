#pragma once
// What the program calls itself, its version and its window's size: the same
// for the desktop program and the page.

#include "elements/elements.h"

namespace zampo {

// The title of the program as a whole: the error box's caption and the launcher's first line.
inline constexpr const char* kApplicationTitle = "Zampo - Vistalunga (Ludoria) Simulator";

// The project's version, handed down by the build.
inline constexpr const char* kProgramVersion = ZAMPO_VERSION;

// The game window's caption, and what it adds while the game is paused or muted,
// each after kTitleSeparator: "... Simulator - Paused - Muted".
inline constexpr const char* kGameWindowTitle = "Zampo (Vistalunga Screen) Simulator";
inline constexpr const char* kTitleSeparator = " - ";
inline constexpr const char* kPausedTitle = "Paused";
inline constexpr const char* kMutedTitle = "Muted";
// A record being watched, and what separates the parts of the label on the
// device's case (state_label.h), as the case's own print does.
inline constexpr const char* kReplayTitle = "Replay";
inline constexpr const char* kStateLabelSeparator = " \u00b7 ";

// The game window is exactly the device photograph.
inline constexpr int kDeviceWidth = element_info(Im_Base).width;
inline constexpr int kDeviceHeight = element_info(Im_Base).height;

}  // namespace zampo
