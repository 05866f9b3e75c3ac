// The SDL game-controller source as a module the program loads once its
// windows are up, so that SDL and the libraries under it are neither loaded
// nor mapped at start, and not at all where the module is missing.
#include "sdl_pad_source.h"

// A source whose controller layer started, or null (SDL is then left as it was).
extern "C" __attribute__((visibility("default"))) zampo::PadEventSource* zampo_create_pad_source() {
  auto* source = new zampo::SdlPadSource();
  if (source->ready()) return source;
  delete source;
  return nullptr;
}
