#pragma once
// Where a game controller's events come from, in the engine's terms (PadEvent,
// input/pad_map.h) but without the controller layer's types, so the program
// can be driven by a fake source.

#include <vector>

#include "input/pad_map.h"

namespace zampo {

class PadEventSource {
 public:
  virtual ~PadEventSource() = default;
  // Every event since the last call, oldest first; never waits.
  virtual std::vector<PadEvent> poll() = 0;
  // Controllers attached now.
  virtual int attached() const = 0;
};

}  // namespace zampo
