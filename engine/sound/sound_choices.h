#pragma once
// The launcher's sound choices, by position; the position is what "SoundMode"
// stores, and each says whether sound plays and on which output of the sound
// service it starts.

#include "ports.h"

namespace zampo {

struct SoundChoice {
  const char* text;
  bool sound_enabled;
  int output_kind;  // passed to the sound service's start; 0 when sound is not started
};

inline constexpr SoundChoice kSoundChoices[] = {
    {"Windows MM", true, sound_constants::kOutputMultimedia},
    {"DirectSound", true, sound_constants::kOutputDirect},
    {"(no sound)", false, 0},
};

}  // namespace zampo
