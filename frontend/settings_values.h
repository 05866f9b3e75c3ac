#pragma once
// The front end's values of the settings key, described as the engine's are
// in ports.h: name, what a missing or unusable value reads as, and the range.

#include <iterator>

#include "ports.h"
#include "sound/sound_choices.h"

namespace zampo::setting {

// The launcher's sound choice: its position in kSoundChoices, -1 while none was made.
inline constexpr SettingSpec kSoundMode{"SoundMode", -1, -1, 2};

static_assert(std::size(kSoundChoices) == kSoundMode.max + 1, "one stored position per entry");

// The game window's enlargement: every device pixel becomes a square block of
// zoom × zoom screen pixels.
inline constexpr SettingSpec kZoom{"Zoom", 1, 1, 4};

// 1 when the game window fills the screen, 0 when it is the device alone.
inline constexpr SettingSpec kFullscreen{"Fullscreen", 0, 0, 1};

// The sound muted (1) or heard (0), as M last left it.
inline constexpr SettingSpec kMuted{"Muted", 0, 0, 1};

// 1: the game pauses when its window is minimised or loses the keyboard.
inline constexpr SettingSpec kPauseWhenInactive{"PauseWhenInactive", 0, 0, 1};

}  // namespace zampo::setting
