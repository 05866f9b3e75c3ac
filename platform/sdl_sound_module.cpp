// The SDL sound library as a module the program loads only when a sound
// output is chosen, so that SDL, SDL_mixer and their codec and sound-server
// libraries cost nothing to a program that starts, or plays, without sound.
#include "sdl_sound_library.h"

extern "C" __attribute__((visibility("default"))) zampo::SoundLibrary* zampo_create_sound_library() {
  return new zampo::SdlSoundLibrary();
}

extern "C" __attribute__((visibility("default"))) void zampo_set_sound_muted(zampo::SoundLibrary* library, int muted) {
  static_cast<zampo::SdlSoundLibrary*>(library)->set_muted(muted != 0);
}
