#pragma once
// The sound service: loads the samples of samples.inc, plays them by handle
// and stops them all, through a SoundLibrary.

#include <array>
#include <string>

#include "ports.h"

namespace zampo {

class SoundService {
 public:
  explicit SoundService(SoundLibrary& library) : lib_(library) {}

  bool SoundEnabled = false;

#define SAMPLE(handle, file, shortest, longest) SampleHandle handle = 0;
#define NOTE_SAMPLES(count, shortest, longest) std::array<SampleHandle, (count) + 1> NoteSamples{};  // [1..count]
#include "sound/samples.inc"
#undef SAMPLE
#undef NOTE_SAMPLES

  // How many sample files the table names, the notes included.
  static constexpr int kSampleCount = 0
#define SAMPLE(handle, file, shortest, longest) +1
#define NOTE_SAMPLES(count, shortest, longest) +(count)
#include "sound/samples.inc"
#undef SAMPLE
#undef NOTE_SAMPLES
      ;

  // Plays one sample on a free channel while sound is enabled.
  void Suona(SampleHandle sample);
  // Stops every playing sound while sound is enabled.
  void Silenzio();

  // Selects the output, initialises the library and loads every sample from
  // sound_dir. Returns false when the first sample did not load.
  bool start(int output_kind, const std::string& sound_dir = "SOUND");
  // Frees every handle in load order, clears them and closes the library; safe when
  // start never ran and when called twice.
  void release();

 private:
  template <class F>
  void for_each_handle(F f);

  SoundLibrary& lib_;
};

}  // namespace zampo
