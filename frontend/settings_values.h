#pragma once
// The launcher's list of sound outputs is the engine's (sound/sound_choices.h),
// by the position "SoundMode" stores; the stored values themselves are the
// engine's table (settings/setting_specs.h).

#include <iterator>

#include "ports.h"
#include "sound/sound_choices.h"

namespace zampo::setting {

static_assert(std::size(kSoundChoices) == kSoundMode.max + 1, "one stored position per entry");

}  // namespace zampo::setting
