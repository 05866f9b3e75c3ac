#pragma once
// The engine's clock and random generator over the operating system, and the
// user's home folder as the user database records it.

#include <filesystem>
#include <random>

#include "ports.h"

namespace zampo {

class SystemClock : public Clock {
 public:
  LocalTime now() override;
};

// Reseeded from the time of day (microseconds since midnight) before each draw.
class TimeSeededRandom : public Random {
 public:
  void reseed() override;
  int draw(int n) override;

 private:
  std::mt19937 engine_;
};

// The home folder of the user running the program from the user database (not
// from HOME); empty when the user has no entry there.
std::filesystem::path home_from_user_database();

}  // namespace zampo
