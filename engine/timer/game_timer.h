#pragma once
// GameTimer: a named interval timer of the game window with the device's
// timer rules, running on a TimerHost (Qt timers in the program, a virtual
// clock in tests).

#include "ports.h"

namespace zampo {

class GameTimer {
 public:
  GameTimer(TimerHost& host, const char* name, unsigned design_interval, TimerHost::Tick handler);
  GameTimer(const GameTimer&) = delete;
  GameTimer& operator=(const GameTimer&) = delete;

  const char* name() const { return name_; }
  unsigned interval() const { return interval_; }
  bool enabled() const { return enabled_; }

  // Writing the value it already has does nothing; a new value re-arms the
  // timer (if it is armed afterwards) one full interval from now.
  void set_interval(unsigned ms);
  void set_enabled(bool on);

 private:
  bool armed() const { return enabled_ && interval_ != 0; }
  void rearm();

  TimerHost& host_;
  const char* name_;
  int id_;
  unsigned interval_;
  bool enabled_ = false;
};

}  // namespace zampo
