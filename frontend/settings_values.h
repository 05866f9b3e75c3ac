#pragma once
// The launcher's list of sound outputs, by the position "SoundMode" stores.
// The stored values themselves are the engine's table (settings/setting_specs.h).

#include <iterator>

#include "ports.h"

namespace zampo::setting {

// The choice list's entries, by position; position is what "SoundMode" stores.
struct SoundChoice {
  const char* text;
  bool sound_enabled;
  int output_kind;  // passed to the sound service's start
};
inline constexpr SoundChoice kSoundChoices[] = {
    {"Windows MM", true, sound_constants::kOutputMultimedia},
    {"DirectSound", true, sound_constants::kOutputDirect},
    {"(no sound)", false, 0},
};
static_assert(std::size(kSoundChoices) == kSoundMode.max + 1, "one stored position per entry");

}  // namespace zampo::setting
