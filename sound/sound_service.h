#pragma once
// The sound service: loads the 38 samples, plays them by handle and stops
// them all, through a SoundLibrary.

#include <array>
#include <string>

#include "sound/sound_library.h"

namespace zampo {

class SoundService {
 public:
  explicit SoundService(SoundLibrary& library) : lib_(library) {}

  bool SoundEnabled = false;

  SampleHandle SampleChance = 0;
  SampleHandle SampleHammer1 = 0;
  SampleHandle SampleHammer2 = 0;
  SampleHandle SampleJingle1 = 0;
  SampleHandle SampleJingle2 = 0;
  SampleHandle SampleJump = 0;
  SampleHandle SampleMiss1 = 0;
  SampleHandle SampleMiss2 = 0;
  SampleHandle SampleOver = 0;
  SampleHandle SampleStart = 0;
  std::array<SampleHandle, 29> NoteSamples{};  // [1..28]

  // Plays one sample on a free channel while sound is enabled.
  void Suona(SampleHandle sample);
  // Stops every playing sound while sound is enabled.
  void Silenzio();

  // Selects the output, initialises the library and loads all 38 samples from
  // sound_dir. Returns false when the first sample did not load.
  bool start(int output_kind, const std::string& sound_dir = "SOUND");
  // Frees all 38 handles in order and closes the library; safe when start never ran.
  void release();

 private:
  template <class F>
  void for_each_handle(F f);

  SoundLibrary& lib_;
};

}  // namespace zampo
