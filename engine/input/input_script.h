#pragma once
// A script of a player's inputs, one event a line, that a test plays through
// a front end's own event handling on a clock of its own: so that the desktop
// program and the page can be given exactly the same hands. Both read it here.
//
// Each line is a time in milliseconds from the script's start, never going
// back, and an event:
//
//   1200 key-down Control       a key pressed, by its name (keys/key_names.h)
//   1300 key-up Control         and released
//   1400 pad-down Start         a game controller's button (Start, Back, Guide,
//   1500 pad-up Start           South, East, DpadLeft, DpadRight) on pad 0
//   1600 pointer-move 190 300   the pointer moved to a device pixel (another than
//                               the one it is at)
//   1700 pointer-down 190 300   the left button pressed there (or: ... right)
//   1800 pointer-up 190 300     and released (a press and a release come
//                               where the last pointer-move put the pointer)
//   1900 focus-out              the window loses the keyboard to another window
//   2000 focus-in               and gets it back
//   9000 wait                   nothing: the clock runs on to this time
//
// A # starts a comment; blank lines do not count. The last line's time is
// where the script ends.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "input.h"
#include "input/pad_map.h"

namespace zampo::input_script {

enum class Kind { KeyDown, KeyUp, PadDown, PadUp, PointerDown, PointerMove, PointerUp, FocusOut, FocusIn, Wait };

struct Step {
  std::uint64_t at_ms = 0;
  Kind kind = Kind::Wait;
  int key = 0;  // key-down, key-up: the key's virtual-key code
  PadControl control = PadControl::South;
  int x = 0, y = 0;  // pointer: device pixels
  MouseButton button = MouseButton::Left;
  int line = 0;  // where it stands in the script, from 1
};

// A line that is not an event, named by its number: "line 4: unknown key Ctl".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<Step> parse(std::string_view text);

// The event's word in the script ("key-down"), and a control's name ("Start").
std::string_view kind_name(Kind kind);
std::string_view control_name(PadControl control);

}  // namespace zampo::input_script
