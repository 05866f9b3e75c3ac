#pragma once
// The player's inputs from every source, on their way to the device; the same
// rules for the desktop and the page, whose front ends only translate their
// platform's events into the calls below.
//  - Holders: a device key (CTRL, the arrows) or a Game A / Game B button is
//    down while any of its holders is: a physical key of the keyboard, a
//    finger on the touch pad, a control of a game controller. It goes down
//    with the first and up with the last.
//  - Repeat: as on a keyboard, only the key pressed last repeats. A key of
//    the keyboard repeats by the window system's own repeats, which the front
//    end hands on; CTRL, and every key held by anything but the keyboard,
//    repeat here at the front end's delay and rate. Some systems never repeat
//    a modifier key, yet a held CTRL's repeats are part of the game, so the
//    window system's repeats of CTRL are dropped and these taken instead.
//  - Losing the keyboard lets go of every key the keyboard holds, and the
//    device gets the release of each key nothing else holds: on the device a
//    button comes up only because the player let go, which is what the
//    player does in the other window. (A CTRL released there arms the hammer
//    and shows the HIT face again, as when it is released here.)
//  - A pad's Game A or Game B press is a left press on that button's face,
//    taken whenever the window would take a mouse click: the device's own
//    rules then decide, so before the lid is open the face goes down while it
//    is held and nothing else happens, as under the mouse. Its release comes
//    only after a press that came.
//  - The mouse: see PointerCapture.

#include <functional>
#include <map>
#include <set>

#include "input/pad_map.h"
#include "input/pointer_capture.h"
#include "ports.h"

namespace zampo {

struct RepeatTiming {
  unsigned delay_ms = 500;
  unsigned interval_ms = 33;  // 30 per second
};

// The interval of a repeat rate given per second; a rate of 0 or less means 30.
unsigned repeat_interval_ms(int per_second);

// What the layer hands the device: key presses (a repeat is a press) and
// releases, and the mouse's events with the element that receives them.
struct InputSink {
  std::function<void(int virtual_key)> key_down;
  std::function<void(int virtual_key)> key_up;
  PointerSink pointer;
};

class InputLayer {
 public:
  InputLayer(TimerHost& timers, InputSink sink, RepeatTiming timing = {});
  InputLayer(const InputLayer&) = delete;
  InputLayer& operator=(const InputLayer&) = delete;

  void set_repeat_timing(RepeatTiming timing) { timing_ = timing; }
  // Whether the window would take a mouse click now; until set, always.
  void set_takes_clicks(std::function<bool()> takes_clicks) { takes_clicks_ = std::move(takes_clicks); }

  // The keyboard. key is the front end's code of the physical key, device_key
  // the virtual-key code it plays. A press is the key going down; a repeat is
  // the window system's auto-repeat of a held key, also of one held since
  // before the window had the keyboard (which then counts as held, not as a
  // new press); a release lets go of whatever the key holds.
  void key_press(int key, int device_key);
  void key_repeat(int key, int device_key);
  void key_release(int key);
  void focus_lost();

  // A finger on the touch pad holds device_key; 0 lets go (lifted, or slid off).
  void touch(int finger, int device_key);

  // A game controller's event.
  void pad(const PadEvent& event);

  // The mouse, at device pixels; see PointerCapture.
  PointerCapture& pointer() { return pointer_; }
  const PointerCapture& pointer() const { return pointer_; }

  bool down(int device_key) const;

 private:
  enum class Kind { Key, Touch, Pad };
  struct Holder {
    Kind kind;
    int unit;  // the pad; 0 for the keyboard and the touch pad
    int control;
    auto operator<=>(const Holder&) const = default;
  };

  void hold(int out, Holder holder, bool held);
  void let_go_where(const std::function<bool(const Holder&)>& test);
  // The window system repeats the key pressed last itself: held by a key of the keyboard, CTRL aside.
  bool repeats_itself(int device_key) const;
  void time_repeat(unsigned first_ms);
  void game_button(int out, bool down);
  void repeat_tick();

  TimerHost& timers_;
  InputSink sink_;
  RepeatTiming timing_;
  PointerCapture pointer_;
  std::function<bool()> takes_clicks_;
  int repeat_timer_;
  int last_ = 0;                           // the device key pressed last, while it is down; 0 for none
  bool timed_ = false;                     // its repeats are made here
  bool game_pressed_[2] = {false, false};  // a pad's press of Game A / Game B reached the device
  std::map<int, std::set<Holder>> held_;   // by device key, or kHoldsGameA / kHoldsGameB
};

}  // namespace zampo
