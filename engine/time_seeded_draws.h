#pragma once
// The game's random draws as one portable rule: the generator is seeded with
// the microseconds since local midnight, and a draw below n takes the
// generator's next outputs until one falls inside the largest multiple of n
// below 2^32. Every build (the desktop program, the browser, a replay) gives
// the same draws for the same seed.

#include <cstdint>
#include <random>

#include "ports.h"

namespace zampo {

class SeededDraws {
 public:
  void seed(std::uint32_t seed) { generator_.seed(seed); }
  // A uniform integer in [0, n); 0 when n is not positive.
  int draw(int n) {
    if (n <= 0) return 0;
    const std::uint64_t range = static_cast<std::uint64_t>(n);
    const std::uint64_t limit = (std::uint64_t{1} << 32) / range * range;
    std::uint64_t value = 0;
    do {
      value = generator_();
    } while (value >= limit);
    return static_cast<int>(value % range);
  }

 private:
  std::mt19937 generator_;
};

// A Random reseeded from the time of day before each draw; the port supplies the time.
class TimeSeededRandom : public Random {
 public:
  void reseed() override {
    last_seed_ = static_cast<std::uint32_t>(microseconds_of_day());
    draws_.seed(last_seed_);
  }
  int draw(int n) override { return draws_.draw(n); }
  // The seed of the last reseed.
  std::uint32_t last_seed() const { return last_seed_; }

 protected:
  // Microseconds since local midnight.
  virtual long long microseconds_of_day() = 0;

 private:
  SeededDraws draws_;
  std::uint32_t last_seed_ = 0;
};

}  // namespace zampo
