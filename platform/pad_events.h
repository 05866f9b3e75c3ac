#pragma once
// What a game controller reports, in the controller layer's own terms but
// without its types, so the mapping onto keys can be driven by a fake source.

#include <vector>

namespace zampo {

// The controls the program listens to, named by their place on a standard pad.
enum class PadControl { DpadLeft, DpadRight, South, East, Start, Back, Guide, StickX };

struct PadEvent {
  enum class Kind { Added, Removed, Control };
  Kind kind = Kind::Control;
  int pad = 0;  // the controller's instance id, unique while the program runs
  PadControl control = PadControl::South;
  // Buttons: 1 pressed, 0 released. StickX: -32768 (left) .. 32767 (right).
  int value = 0;
};

class PadEventSource {
 public:
  virtual ~PadEventSource() = default;
  // Every event since the last call, oldest first; never waits.
  virtual std::vector<PadEvent> poll() = 0;
  // Controllers attached now.
  virtual int attached() const = 0;
};

}  // namespace zampo
