#pragma once
// Game controllers through SDL's game-controller layer, whose mapping
// database gives every known pad the same named buttons. Polled from the
// UI thread; a poll never waits.

#include <map>

#include "pad_events.h"

typedef struct _SDL_GameController SDL_GameController;

namespace zampo {

class SdlPadSource : public PadEventSource {
 public:
  // Starts SDL's controller subsystem; ready() tells whether it did.
  SdlPadSource();
  ~SdlPadSource() override;
  SdlPadSource(const SdlPadSource&) = delete;
  SdlPadSource& operator=(const SdlPadSource&) = delete;

  bool ready() const { return ready_; }
  std::vector<PadEvent> poll() override;
  int attached() const override { return static_cast<int>(open_.size()); }

 private:
  bool ready_ = false;
  std::map<int, SDL_GameController*> open_;  // by instance id
};

}  // namespace zampo
