#pragma once
// SoundLibrary over SDL2_mixer: 22050 Hz, 64 mixing channels, a short buffer.
// Output 1 is the desktop's default sound server output, output 2 the ALSA
// device directly; SDL_AUDIODRIVER, when set, overrides both.

#include "ports.h"

namespace zampo {

class SdlSoundLibrary : public SoundLibrary {
 public:
  // Frames per mixing buffer: 11.6 ms at 22050 Hz. A play is mixed into the
  // next buffer, and the sound server holds one buffer ahead, so this sets the
  // time from a key to the sound: 512 frames took 26 ms to PulseAudio's sink,
  // 256 take 11 ms; 128 frames broke up far more often on a loaded machine.
  static constexpr int kBufferFrames = 256;

  explicit SdlSoundLibrary(int buffer_frames = kBufferFrames) : buffer_frames_(buffer_frames) {}
  ~SdlSoundLibrary() override;
  void SetOutput(int output_type) override;
  bool Init(int mix_rate, int max_channels, unsigned flags) override;
  SampleHandle SampleLoad(int index, const std::string& path, unsigned mode, int offset, int length) override;
  int PlaySound(int channel, SampleHandle sample) override;
  bool StopSound(int channel) override;
  void SampleFree(SampleHandle sample) override;
  void Close() override;

  // The SDL audio driver in use after Init, or "" before.
  std::string driver_name() const;

  // Muted, every sample plays on its channel as before but nothing is heard.
  void set_muted(bool muted);

 private:
  int buffer_frames_;
  int output_ = 0;
  bool sdl_ready_ = false;
  bool open_ = false;
  bool muted_ = false;
};

}  // namespace zampo
