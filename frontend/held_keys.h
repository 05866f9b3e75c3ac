#pragma once
// Which keys of the keyboard are down, whatever the window system sends, and
// what of them the device should see:
//  - a press is new only for a key that is up;
//  - a release reaches the device at once where the window system sends none
//    for a repeat, or flags it (KeyReleases::Final). Where an X server cannot
//    send a held key as presses and one release, its auto-repeat comes as a
//    release and a press with one time stamp; Qt flags the pair only when both
//    have arrived together, and the press often comes a little later (a tenth
//    of a millisecond on an idle machine, milliseconds on a busy one). There
//    (KeyReleases::Checked) a release waits until the window system has
//    answered a question asked after it, which comes after the press of the
//    same repeat, and a press that pairs with it (or with any release of the
//    same time, however late) makes both a repeat;
//  - as on a keyboard, only the key pressed last repeats;
//  - X11 does not repeat the modifier keys, yet the device's rules read
//    CTRL's repeats: CTRL repeats here at the desktop's delay and rate, on
//    every platform alike, and the window system's own repeats of it are
//    dropped.

#include <cstdint>
#include <functional>
#include <map>

#include "pad_mapper.h"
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

// What HeldKeys hands on by itself, later than the event that led to it.
struct KeySink {
  std::function<void(int virtual_key)> key_down;  // a repeat made here (CTRL's)
  std::function<void(int virtual_key)> key_up;    // a release, once no repeat's press has paired with it
  // Checked releases: asked after each release; HeldKeys::releases_checked() is
  // to be called once every event the window system had sent until then has
  // been handled, one call for each question, in order.
  std::function<void()> check_releases;
};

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
  // What a press is to the device.
  enum class Press {
    New,      // the key went down
    Repeat,   // an auto-repeat of the key pressed last
    Dropped,  // a repeat the device does not get
  };

  // Keys are told apart by their codes; those for which repeats_itself is true
  // repeat here as CTRL does (by default CTRL's virtual-key code alone).
  HeldKeys(TimerHost& timers, KeySink sink, RepeatTiming timing, KeyReleases releases = KeyReleases::Final,
           std::function<bool(int key)> repeats_itself = {});

  // A press or release from the window system, with its time stamp (0: none
  // known) and auto-repeat flag. The caller hands on the presses it is told
  // to; releases and CTRL's repeats go to the sink.
  Press press(int virtual_key, std::uint64_t time, bool auto_repeat);
  void release(int virtual_key, std::uint64_t time, bool auto_repeat);
  // The answer to the oldest question of check_releases: the releases that
  // came before it go through, unless a press has paired with them.
  void releases_checked();
  // The window lost the keyboard: held-back releases go through, nothing
  // repeats, and the keys held count as up without a release for the device.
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
  void finish_release(int virtual_key, Key& key);
  void start_repeat(unsigned first_ms);
  void stop_repeat();
  void repeat_tick();

  TimerHost& timers_;
  KeySink sink_;
  RepeatTiming timing_;
  KeyReleases releases_;
  std::function<bool(int key)> repeats_itself_;
  int settle_timer_;
  int repeat_timer_;
  int last_ = 0;            // the key pressed last, while it is down; 0 for none
  bool repeating_ = false;  // the last key repeats from here
  unsigned asked_ = 0;      // questions of check_releases asked
  unsigned answered_ = 0;   // and answered
  std::map<int, Key> keys_;
};

}  // namespace zampo
