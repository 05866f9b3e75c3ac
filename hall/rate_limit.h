#pragma once
// How often one client address may submit: a bucket of tokens per address,
// refilled at a steady rate up to its size; a submission takes one.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zampo::hall {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // burst: the bucket's size; per_minute: tokens added a minute.
  RateLimit(double burst, double per_minute) : burst_(burst), per_second_(per_minute / 60) {}
  // Takes a token for the address; false when its bucket is empty, with the
  // seconds until the next token in retry_after.
  bool take(const std::string& address, Clock::time_point now, double& retry_after);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  double burst_, per_second_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace zampo::hall
