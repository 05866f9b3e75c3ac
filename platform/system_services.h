#pragma once
// The engine's clock and random generator over the operating system, and the
// user's home folder as the user database records it.

#include <filesystem>

#include "ports.h"
#include "time_seeded_draws.h"

namespace zampo {

class SystemClock : public Clock {
 public:
  LocalTime now() override;
};

// The game's draws, seeded from the system's local time of day.
class SystemRandom : public TimeSeededRandom {
 protected:
  long long microseconds_of_day() override;
};

// The home folder of the user running the program from the user database (not
// from HOME); empty when the user has no entry there.
std::filesystem::path home_from_user_database();

}  // namespace zampo
