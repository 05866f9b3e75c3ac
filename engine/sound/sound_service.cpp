/*
 * Plays, stops, loads and frees samples through the library, with start and release walking the
 * same expansion of the sample table, so a row added there is loaded and freed without a change
 * here.
 */
#include "sound/sound_service.h"

namespace zampo {

using namespace sound_constants;

void SoundService::Suona(SampleHandle sample) {
  if (SoundEnabled) lib_.PlaySound(kFreeChannel, sample);
}

void SoundService::Silenzio() {
  if (SoundEnabled) lib_.StopSound(kAllChannels);
}

// Visits every handle in load and release order with their file names.
template <class F>
void SoundService::for_each_handle(F f) {
#define SAMPLE(handle, file, shortest, longest) f(handle, std::string(#file ".wav"));
// Notes count from 1, as their file names do; NoteSamples[0] is not visited.
#define NOTE_SAMPLES(count, shortest, longest) \
  for (int k = 1; k <= (count); ++k) f(NoteSamples[k], "Note" + std::to_string(k) + ".wav");
#include "sound/samples.inc"
#undef SAMPLE
#undef NOTE_SAMPLES
}

bool SoundService::start(int output_kind, const std::string& sound_dir) {
  lib_.SetOutput(output_kind);
  lib_.Init(kMixRate, kChannels, 0);
  for_each_handle([&](SampleHandle& h, const std::string& file) {
    h = lib_.SampleLoad(kFreeSlot, sound_dir + "/" + file, kMode2D, 0, 0);
  });
  // Only this handle decides the result; another sample that fails to load does not.
  return SampleChance != 0;
}

void SoundService::release() {
  for_each_handle([&](SampleHandle& h, const std::string&) {
    lib_.SampleFree(h);
    h = 0;
  });
  lib_.Close();
}

}  // namespace zampo
