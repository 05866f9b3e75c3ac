#pragma once
// SoundLibrary that loads the SDL sound module on the first Init, so SDL and
// the many libraries under it are neither loaded nor mapped until a sound
// output is chosen. Before that, and when the module cannot be loaded, it
// behaves as a library that never opened.

#include <memory>
#include <string>

#include "ports.h"

namespace zampo {

// The module's file name, beside the program.
inline constexpr const char* kSoundModule = "libzampo_sound.so";

class DeferredSoundLibrary : public SoundLibrary {
 public:
  explicit DeferredSoundLibrary(std::string module_path) : module_path_(std::move(module_path)) {}
  ~DeferredSoundLibrary() override;
  void SetOutput(int output_type) override;
  bool Init(int mix_rate, int max_channels, unsigned flags) override;
  SampleHandle SampleLoad(int index, const std::string& path, unsigned mode, int offset, int length) override;
  int PlaySound(int channel, SampleHandle sample) override;
  bool StopSound(int channel) override;
  void SampleFree(SampleHandle sample) override;
  void Close() override;

  bool loaded() const { return library_ != nullptr; }

  // Muted, the samples play with their timing but nothing is heard; kept
  // across the module's loading.
  void set_muted(bool muted);
  bool muted() const { return muted_; }

 private:
  std::string module_path_;
  int output_ = 0;
  std::unique_ptr<SoundLibrary> library_;
  void (*set_library_muted_)(SoundLibrary*, int) = nullptr;
  bool muted_ = false;
};

}  // namespace zampo
