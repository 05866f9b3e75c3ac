#pragma once
// The window's keyboard and focus, taken in for the engine's input layer: each
// press once (whether Qt sends it as a shortcut override, a key press or both),
// a key held since before the window got the keyboard as held, releases as the
// window system's kind of releases needs, and a focus loss letting go of every key.

#include <QKeyEvent>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>

#include "held_keys.h"
#include "input/input_layer.h"
#include "key_map.h"
#include "qt_timer_host.h"
#include "x11_event_marker.h"

namespace zampo {

class KeyIntake {
 public:
  // The layer sends what reaches the device to sink; a held CTRL (and whatever
  // a controller holds) repeats at key_repeat's delay and rate; key_releases
  // says what the window system's releases are.
  KeyIntake(InputSink sink, RepeatTiming key_repeat, KeyReleases key_releases);

  // Which keys play; until set, the arrow keys and Control.
  void set_key_map(const KeyMap& map) { key_map_ = map; }
  // The device's inputs; the game controllers and the mouse feed it too.
  InputLayer& input() { return input_; }
  const InputLayer& input() const { return input_; }

  // Keys taken in here: every key with a name, so those that play and the window's own.
  static bool tracked(int qt_key) { return engine_key(qt_key) != 0; }

  // A shortcut override: what the press is, for a tracked key. A press that
  // is not new is the window's, so that no shortcut acts on a repeat.
  std::optional<HeldKeys::Press> shortcut_override(const QKeyEvent& event);
  // A key press: what it is, for a tracked key; what plays has gone on to the layer.
  std::optional<HeldKeys::Press> key_press(const QKeyEvent& event);
  // A key release; false for a key that is not tracked.
  bool key_release(const QKeyEvent& event);
  void focus_in();
  void focus_out();

 private:
  // What a press is to the device; a press is taken in once, whether it
  // comes as a shortcut override, a key press or both.
  HeldKeys::Press take_press(const QKeyEvent& event);
  // The virtual-key code a Qt key plays, 0 for none.
  int played(int qt_key) const { return key_map_.action(engine_key(qt_key)); }

  KeyMap key_map_;
  QtTimerHost key_timers_;
  std::unique_ptr<X11EventMarker> release_marker_;  // checks the releases of an X server without detectable repeat
  InputLayer input_;                                // what reaches the device from the keyboard, the pads and the mouse
  HeldKeys keys_;                                   // by Qt key
  struct TakenPress {
    int key;
    quint64 time;
    bool auto_repeat;
    HeldKeys::Press press;
  };
  std::optional<TakenPress> override_press_;  // the last press taken in by its shortcut override
  // On X11, the keys that were down when the window got the keyboard, until
  // their release: their presses are the server's repeats, whatever Qt says.
  std::bitset<256> held_at_focus_;
};

}  // namespace zampo
