/*
 * Keeps the game's sample handles and passes play, stop, load and free requests to the sound
 * library. One visitor pairs each handle with its file name, and both start and release go through
 * it, so loading and freeing cannot drift apart. SoundEnabled gates playing and stopping only, and
 * nothing here sets it.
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

// Visits the 38 handles in load and release order with their file names.
template <class F>
void SoundService::for_each_handle(F f) {
  f(SampleChance, std::string("Chance.wav"));
  f(SampleHammer1, std::string("Hammer1.wav"));
  f(SampleHammer2, std::string("Hammer2.wav"));
  f(SampleJingle1, std::string("Jingle1.wav"));
  f(SampleJingle2, std::string("Jingle2.wav"));
  f(SampleJump, std::string("Jump.wav"));
  f(SampleMiss1, std::string("Miss1.wav"));
  f(SampleMiss2, std::string("Miss2.wav"));
  f(SampleOver, std::string("Over.wav"));
  f(SampleStart, std::string("Start.wav"));
  // The note number is the index, so element 0 stays unused and the array needs 29 elements for
  // notes 1 to 28.
  for (int k = 1; k <= 28; ++k) f(NoteSamples[k], "Note" + std::to_string(k) + ".wav");
}

bool SoundService::start(int output_kind, const std::string& sound_dir) {
  lib_.SetOutput(output_kind);
  lib_.Init(kMixRate, kChannels, 0);
  for_each_handle([&](SampleHandle& h, const std::string& file) {
    // h refers to the member itself, so this assignment is what fills the handles.
    h = lib_.SampleLoad(kFreeSlot, sound_dir + "/" + file, kMode2D, 0, 0);
  });
  return SampleChance != 0;
}

void SoundService::release() {
  for_each_handle([&](SampleHandle& h, const std::string&) { lib_.SampleFree(h); });
  lib_.Close();
}

}  // namespace zampo
