/*
 * Forwards sound calls to a library created from a module on the first Init. The output type and
 * mute state given earlier are remembered and handed over once the library exists.
 */
#include "deferred_sound_library.h"

#include <dlfcn.h>

namespace zampo {

// Closes the library while it still exists; the members are destroyed after this body.
DeferredSoundLibrary::~DeferredSoundLibrary() { Close(); }

void DeferredSoundLibrary::SetOutput(int output_type) {
  output_ = output_type;
  if (library_) library_->SetOutput(output_type);
}

bool DeferredSoundLibrary::Init(int mix_rate, int max_channels, unsigned flags) {
  if (!library_) {
    // The module stays loaded to the end: SDL does not expect to be unloaded.
    void* module = dlopen(module_path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    // library_ stays null on failure, so a later Init tries the loading again.
    if (!module) return false;
    using Create = SoundLibrary* (*)();
    auto create = reinterpret_cast<Create>(dlsym(module, "zampo_create_sound_library"));
    if (!create) return false;
    // This symbol is optional: without it, set_muted only records the state.
    set_library_muted_ = reinterpret_cast<void (*)(SoundLibrary*, int)>(dlsym(module, "zampo_set_sound_muted"));
    library_.reset(create());
    // The remembered output goes in before the library's own Init runs.
    library_->SetOutput(output_);
    if (set_library_muted_) set_library_muted_(library_.get(), muted_);
  }
  return library_->Init(mix_rate, max_channels, flags);
}

SampleHandle DeferredSoundLibrary::SampleLoad(int index, const std::string& path, unsigned mode, int offset,
                                              int length) {
  // Handle 0, like channel -1 and false below, is the answer while no library is loaded.
  return library_ ? library_->SampleLoad(index, path, mode, offset, length) : 0;
}

int DeferredSoundLibrary::PlaySound(int channel, SampleHandle sample) {
  return library_ ? library_->PlaySound(channel, sample) : -1;
}

bool DeferredSoundLibrary::StopSound(int channel) { return library_ ? library_->StopSound(channel) : false; }

void DeferredSoundLibrary::SampleFree(SampleHandle sample) {
  if (library_) library_->SampleFree(sample);
}

void DeferredSoundLibrary::set_muted(bool muted) {
  muted_ = muted;
  if (library_ && set_library_muted_) set_library_muted_(library_.get(), muted_);
}

void DeferredSoundLibrary::Close() {
  if (library_) library_->Close();
}

}  // namespace zampo
