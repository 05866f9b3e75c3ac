#pragma once
// The timer schedule's case table (tests/engine/timer/timer_cases.txt), read
// once and played on any timer host, so that every host is held to the same
// cases. The format is described at the top of the file.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "timer/scheduled_timer_host.h"

namespace zampo {

struct TimerCase {
  enum class Do { Arm, Disarm, Pause, Resume };
  struct Action {
    std::uint64_t at = 0;
    Do what = Do::Arm;
    int id = 0;
    unsigned ms = 0;
  };
  // What a timer's handler does whenever it ticks.
  struct Reaction {
    int on = 0;
    Do what = Do::Arm;
    int id = 0;
    unsigned ms = 0;
  };
  struct Busy {
    std::uint64_t from = 0, to = 0;
  };
  struct Tick {
    int id = 0;
    std::uint64_t at = 0;
    bool operator==(const Tick&) const = default;
  };

  std::string name;
  std::vector<Action> actions;  // in time order
  std::vector<Reaction> reactions;
  std::vector<Busy> busy;
  std::uint64_t run = 0;
  std::vector<Tick> expect;

  int timers() const;  // how many timer ids the case uses
  // The handler's reactions to timer id's tick, applied to host.
  void react(int id, TimerHost& host) const;
  // When a wake-up due at t can come: at the end of a busy stretch holding it.
  std::uint64_t when_free(std::uint64_t t) const;
};

// Test output names a case by its name.
inline void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

// Reads the table; throws std::runtime_error naming the line it cannot read.
std::vector<TimerCase> read_timer_cases(const std::string& path);
// The table the tests read, from the source tree.
const std::vector<TimerCase>& timer_cases();

// Applies an action to a host.
void apply(const TimerCase::Action& action, PausableTimerHost& host);

std::string describe(const std::vector<TimerCase::Tick>& ticks);

// Plays a case on a ScheduledTimerHost whose clock the player moves: from
// one wake-up to the next, and late where the case's loop is busy.
std::vector<TimerCase::Tick> play_on_manual_clock(const TimerCase& c);

}  // namespace zampo
