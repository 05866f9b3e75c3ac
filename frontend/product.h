#pragma once
// What the program calls itself: the title the desktop shows for it as a
// whole (also the error box's caption and the launcher's first line), and
// the release that --version prints.

namespace zampo {

inline constexpr const char* kApplicationTitle = "Zampo - Vistalunga (Ludoria) Simulator";

// The project's version, handed down by the build.
inline constexpr const char* kProgramVersion = ZAMPO_VERSION;

}  // namespace zampo
