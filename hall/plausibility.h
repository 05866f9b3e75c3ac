#pragma once
// Whether a verified game's inputs lie within a person's reach. A record that
// verifies proves that the device's rules and clock were kept, not that a
// person pressed the keys: a program can play a game that verifies. A game
// whose inputs came faster than people press keys is kept, but apart from the
// ranked games, as "assisted".
//
// The figures people reach, as the research on reaction times and finger
// tapping publishes them:
// - Reaction time: the mean simple visual reaction time of adults lies at
//   about 180 to 250 ms; responses faster than 100 ms are taken to be
//   anticipations, not reactions, and are the usual cut-off for trimming
//   reaction-time data (R. Whelan, "Effective analysis of reaction time
//   data", The Psychological Record 58, 2008; R. D. Luce, "Response Times",
//   1986).
// - Tapping: finger-tapping test norms put a person's sustained rate with one
//   finger at about 5 to 7 taps a second (R. M. Ruff and S. B. Parker,
//   "Gender- and age-specific changes in motor speed and eye-hand
//   coordination in adults: normative values for the Finger Tapping and
//   Grooved Pegboard Tests", Perceptual and Motor Skills 76, 1993); short
//   maximal bursts reach about 10 to 12 taps a second.
//
// This file holds only figures and plain arithmetic, so that the limits can
// be read and cited in one place.

#include <cstdint>
#include <optional>
#include <string>

namespace zampo::hall {

// A strike sooner than this after a note reached row 4 is an anticipation
// cut-off's worth faster than any reaction.
inline constexpr std::uint64_t kFastestStrikeMs = 100;
// Two presses of one key closer than this come faster than the fastest burst
// of a finger (12 taps a second, 83 ms apart).
inline constexpr std::uint64_t kShortestPressGapMs = 83;
// More presses of all keys together within one second than two hands tapping
// at the fastest burst rate each (2 x 12).
inline constexpr std::uint64_t kMostPressesInASecond = 24;

// The figures a replay measured, as the verifier reports them.
struct InputSpeed {
  std::optional<std::uint64_t> shortest_press_gap_ms;
  std::optional<std::uint64_t> shortest_strike_ms;
  std::uint64_t busiest_second_presses = 0;
};

// Why the inputs are beyond a person's reach, or nothing when they are within it.
inline std::optional<std::string> beyond_a_person(const InputSpeed& s) {
  if (s.shortest_strike_ms && *s.shortest_strike_ms < kFastestStrikeMs) {
    return "a strike " + std::to_string(*s.shortest_strike_ms) + " ms after its note reached row 4 (a person needs " +
           std::to_string(kFastestStrikeMs) + " ms at least)";
  }
  if (s.shortest_press_gap_ms && *s.shortest_press_gap_ms < kShortestPressGapMs) {
    return "two presses of one key " + std::to_string(*s.shortest_press_gap_ms) + " ms apart (a finger needs " +
           std::to_string(kShortestPressGapMs) + " ms at least)";
  }
  if (s.busiest_second_presses > kMostPressesInASecond) {
    return std::to_string(s.busiest_second_presses) + " presses within one second (two hands reach " +
           std::to_string(kMostPressesInASecond) + ")";
  }
  return std::nullopt;
}

}  // namespace zampo::hall
