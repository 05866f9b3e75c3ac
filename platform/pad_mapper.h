#pragma once
// Turns controller events into the keyboard's key events and the Game A /
// Game B button presses. Any number of controls on any number of pads may
// hold the same key; it goes down with the first and up with the last. The
// key pressed last repeats while it is held, as a keyboard's does.

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "pad_events.h"
#include "ports.h"

namespace zampo {

enum class GameButton { A, B };

struct PadSink {
  std::function<void(int virtual_key, bool repeat)> key_down;
  std::function<void(int virtual_key)> key_up;
  std::function<void(GameButton button, bool pressed)> game_button;
};

struct RepeatTiming {
  unsigned delay_ms = 500;
  unsigned interval_ms = 33;  // 30 per second
};

// The interval of a repeat rate given per second; a rate of 0 or less means 30.
unsigned repeat_interval_ms(int per_second);

// How far the stick must lean to press a direction, and how far back it must
// come to release it; the gap keeps a stick held near the edge from chattering.
inline constexpr int kStickPress = 16384;
inline constexpr int kStickRelease = 12000;

class PadMapper {
 public:
  PadMapper(TimerHost& timers, PadSink sink, RepeatTiming timing = {});

  void handle(const PadEvent& event);

 private:
  // Something that can hold a key: a control of a pad (the stick counts as two).
  using Holder = std::pair<int, int>;
  // A key code, or a game button as its negative code.
  using Output = int;

  void set_held(Output out, Holder holder, bool held);
  void release_pad(int pad);
  void repeat_tick();

  TimerHost& timers_;
  PadSink sink_;
  RepeatTiming timing_;
  int repeat_timer_;
  int repeating_ = 0;  // the key that repeats, 0 for none
  std::map<Output, std::set<Holder>> held_;
};

}  // namespace zampo
