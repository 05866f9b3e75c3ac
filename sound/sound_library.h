#pragma once
// The seven calls the sound service makes of its sound library. The program
// implements them over SDL2_mixer; tests use a recording fake.

#include <cstdint>
#include <string>

namespace zampo {

using SampleHandle = std::uintptr_t;  // 0: not loaded

namespace sound_constants {
inline constexpr int kOutputMultimedia = 1;
inline constexpr int kOutputDirect = 2;
inline constexpr int kMixRate = 22050;
inline constexpr int kChannels = 64;
inline constexpr int kFreeChannel = -1;  // play on any free channel
inline constexpr int kAllChannels = -3;  // stop every channel
inline constexpr int kFreeSlot = -1;     // let the library pick the sample slot
inline constexpr unsigned kMode2D = 0x2000;
}  // namespace sound_constants

class SoundLibrary {
 public:
  virtual ~SoundLibrary() = default;
  virtual void SetOutput(int output_type) = 0;
  virtual bool Init(int mix_rate, int max_channels, unsigned flags) = 0;
  virtual SampleHandle SampleLoad(int index, const std::string& path, unsigned mode, int offset, int length) = 0;
  virtual int PlaySound(int channel, SampleHandle sample) = 0;
  virtual bool StopSound(int channel) = 0;
  virtual void SampleFree(SampleHandle sample) = 0;
  virtual void Close() = 0;
};

}  // namespace zampo
