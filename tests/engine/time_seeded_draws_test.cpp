#include "time_seeded_draws.h"

#include <gtest/gtest.h>

#include <vector>

namespace zampo {
namespace {

// A clock that gives the microseconds it is told.
class TimeAt : public TimeSeededRandom {
 public:
  long long now = 0;

 protected:
  long long microseconds_of_day() override { return now; }
};

std::vector<int> draws_after_seed(std::uint32_t seed, int n, int count) {
  SeededDraws d;
  d.seed(seed);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(d.draw(n));
  return out;
}

// The first outputs of the standard 32-bit Mersenne Twister for seed 5489 are
// 3499211612, 581869302, 3890346734, 3586334585: a draw is the output modulo n
// while the output lies below the largest multiple of n. Every build must give these.
TEST(SeededDraws, FollowTheStandardGeneratorWithAPortableReduction) {
  EXPECT_EQ(draws_after_seed(5489, 100, 4), (std::vector<int>{12, 2, 34, 85}));
  EXPECT_EQ(draws_after_seed(5489, 4, 4), (std::vector<int>{0, 2, 2, 1}));
}

// For n = 3 * 2^29 the largest multiple of n not above 2^32 is 3 * 2^30: the
// outputs 3499211612, 3890346734 and 3586334585 lie above it and are skipped.
// For n = 2^31 - 1 that multiple is 2^32 - 2, and the first output is kept.
TEST(SeededDraws, SkipOutputsAboveTheLargestMultiple) {
  EXPECT_EQ(draws_after_seed(5489, 2147483647, 1), (std::vector<int>{1351727965}));
  EXPECT_EQ(draws_after_seed(5489, 1610612736, 2), (std::vector<int>{581869302, 545404204}));
}

TEST(SeededDraws, NonPositiveBoundsDrawZero) {
  SeededDraws d;
  d.seed(1);
  EXPECT_EQ(d.draw(0), 0);
  EXPECT_EQ(d.draw(-5), 0);
}

TEST(TimeSeededRandom, DrawsWithinOneMicrosecondRepeat) {
  TimeAt random;
  random.now = 12LL * 3600 * 1000000 + 345;
  random.reseed();
  const int first = random.draw(1000);
  random.reseed();
  EXPECT_EQ(random.draw(1000), first);
  EXPECT_EQ(random.last_seed(), static_cast<std::uint32_t>(random.now));
  random.now += 1;
  random.reseed();
  EXPECT_EQ(random.last_seed(), static_cast<std::uint32_t>(random.now));
}

}  // namespace
}  // namespace zampo
