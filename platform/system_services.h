#pragma once
// The engine's clock and random generator over the operating system.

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

}  // namespace zampo
