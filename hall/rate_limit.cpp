#include "rate_limit.h"

#include <algorithm>

namespace zampo::hall {

namespace {

// Past this many addresses, the full buckets are forgotten: they hold nothing
// that a new bucket would not.
constexpr std::size_t kForgetFullAt = 10000;

}  // namespace

bool RateLimit::take(const std::string& address, Clock::time_point now, double& retry_after) {
  std::lock_guard lock(mutex_);
  const auto refilled = [&](const Bucket& b) {
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    return std::min(burst_, b.tokens + std::max(0.0, seconds) * per_second_);
  };
  if (buckets_.size() >= kForgetFullAt) {
    std::erase_if(buckets_, [&](const auto& item) { return refilled(item.second) >= burst_; });
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
  Bucket& b = it->second;
  b.tokens = refilled(b);
  b.at = now;
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return true;
  }
  retry_after = per_second_ > 0 ? (1 - b.tokens) / per_second_ : 3600;
  return false;
}

}  // namespace zampo::hall
