#include "system_services.h"

#include <sys/time.h>

#include <ctime>

namespace zampo {

LocalTime SystemClock::now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_hour, local.tm_min};
}

void TimeSeededRandom::reseed() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm local{};
  localtime_r(&tv.tv_sec, &local);
  const long long us_of_day = ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000000LL + tv.tv_usec;
  engine_.seed(static_cast<std::mt19937::result_type>(us_of_day));
}

int TimeSeededRandom::draw(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

}  // namespace zampo
