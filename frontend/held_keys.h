#pragma once
// The keyboard as the window system sends it, made plain for the engine's
// input layer (which holds the keys, repeats them and knows what a focus loss
// does):
//  - a press is new only for a key that is up; any other is a repeat;
//  - a release reaches the layer at once where the window system sends none
//    for a repeat, or flags it (KeyReleases::Final). Where an X server cannot
//    send a held key as presses and one release, its auto-repeat comes as a
//    release and a press with one time stamp; Qt flags the pair only when both
//    have arrived together, and the press often comes a little later (a tenth
//    of a millisecond on an idle machine, milliseconds on a busy one). There
//    (KeyReleases::Checked) a release waits until the window system has
//    answered a question asked after it, which comes after the press of the
//    same repeat, and a press that pairs with it (or with any release of the
//    same time, however late) makes both a repeat.

#include <cstdint>
#include <functional>
#include <map>

#include "input/input_layer.h"
#include "ports.h"

namespace zampo {

// The desktop's key repeat: on X11 the server's delay and interval, else the
// rate Qt tells with a delay of 500 ms.
RepeatTiming desktop_repeat_timing();

// What the releases that the window system does not flag as repeats are.
enum class KeyReleases {
  // The key went up: on Wayland, where Qt makes the repeats and flags both
  // halves, and on an X server that sends a held key as presses and one release.
  Final,
  // Perhaps the first half of an X11 auto-repeat whose press is on its way.
  Checked,
};

// What the releases of this window system are: Final but on an X server that
// refuses detectable auto-repeat (asked for here, on the program's connection).
KeyReleases desktop_key_releases();

// Checked releases without a way to ask (no check_releases): how long a
// release waits for the press of the same repeat.
inline constexpr unsigned kReleaseHoldMs = 30;
// Checked releases: the answer comes within a millisecond; a window system
// that never answers holds a release this long.
inline constexpr unsigned kReleaseCheckLimitMs = 250;
// The most by which the two halves of one repeat differ in the system's time.
inline constexpr std::uint64_t kRepeatPairMs = 10;

class HeldKeys {
 public:
  // What a press is.
  enum class Press {
    New,     // the key went down
    Repeat,  // an auto-repeat of a held key (or of one held since before)
  };

  // Keys are told apart by their codes; device_key gives the virtual-key code
  // a key plays, 0 for one that does not play (the layer never hears of it).
  // check_releases, for Checked releases: asked after each release;
  // releases_checked() is to be called once every event the window system had
  // sent until then has been handled, one call for each question, in order.
  HeldKeys(TimerHost& timers, InputLayer& layer, std::function<int(int key)> device_key,
           KeyReleases releases = KeyReleases::Final, std::function<void()> check_releases = {});

  // A press or release from the window system, with its time stamp (0: none
  // known) and auto-repeat flag; what plays goes on to the layer.
  Press press(int key, std::uint64_t time, bool auto_repeat);
  void release(int key, std::uint64_t time, bool auto_repeat);
  // The answer to the oldest question of check_releases: the releases that
  // came before it go through, unless a press has paired with them.
  void releases_checked();
  // The window lost the keyboard: held-back releases go through, every key
  // counts as up, and the layer does what a focus loss does.
  void focus_lost();

 private:
  struct Key {
    bool down = false;
    bool releasing = false;  // released, held back for the press of a repeat
    bool released = false;   // release_time holds the last release
    std::uint64_t release_time = 0;
    unsigned question = 0;  // the question asked after its release
  };
  void settle();
  void finish_release(int key, Key& k);

  TimerHost& timers_;
  InputLayer& layer_;
  std::function<int(int key)> device_key_;
  KeyReleases releases_;
  std::function<void()> check_releases_;
  int settle_timer_;
  unsigned asked_ = 0;     // questions of check_releases asked
  unsigned answered_ = 0;  // and answered
  std::map<int, Key> keys_;
};

}  // namespace zampo
