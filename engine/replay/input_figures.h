#pragma once
// How fast a recorded game's inputs came, as figures for whoever judges
// whether a person could have played it: the record is checked for what the
// device does, not for what hands can do.
//
// A press is a key-down of a key that was up: the repeats of a held key come
// from the keyboard, not the player, and are not counted.

#include <array>
#include <cstdint>
#include <optional>

#include "device/device.h"
#include "replay/record.h"

namespace zampo::replay {

struct InputFigures {
  std::uint64_t presses = 0;
  // The shortest time between two presses of the same key.
  std::optional<std::uint64_t> shortest_press_gap_ms;
  // The shortest time from a note's arrival in row 4 to the strike that knocks it.
  std::optional<std::uint64_t> shortest_strike_ms;
  // The most presses of any keys within one second (a window of 1000 ms
  // sliding over the presses), and the time of the first of them.
  std::uint64_t busiest_second_presses = 0;
  std::uint64_t busiest_second_from_ms = 0;
};

// Watches a game as it is replayed, one handler at a time.
class FigureWatch {
 public:
  // After each handler of the record has run on the device.
  void after(const Device& device, const Event& handler);
  // The figures of the handlers seen so far.
  InputFigures result() const;

 private:
  struct Window {
    std::uint64_t from_ms = 0;
    std::uint64_t count = 0;
  };
  std::array<bool, 256> down_{};
  std::array<std::optional<std::uint64_t>, 256> last_press_{};
  // The presses of the last second, as the times of their milliseconds with a
  // count each, so that a flood within one millisecond takes one place.
  std::array<Window, 1001> ring_{};
  std::size_t ring_first_ = 0, ring_size_ = 0;
  std::uint64_t in_window_ = 0;
  std::array<bool, 5> row4_shown_{};
  std::array<std::optional<std::uint64_t>, 5> row4_since_{};
  InputFigures figures_;
};

}  // namespace zampo::replay
