#include "class/rate.h"

#include <algorithm>

namespace algo_class {

namespace {
// Beyond so many keys the full buckets go: a flood of new keys does not grow the table.
constexpr std::size_t MAX_KEYS = 4096;
}  // namespace

bool RateLimit::allow(const std::string& key, double cost) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= MAX_KEYS) {
    std::erase_if(buckets_, [&](const auto& entry) {
      const std::chrono::duration<double> idle = now - entry.second.last;
      return entry.second.tokens + idle.count() * rate_ >= burst_;
    });
    if (buckets_.size() >= MAX_KEYS) return false;
  }
  auto [it, made] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  const std::chrono::duration<double> idle = now - b.last;
  b.tokens = std::min(burst_, b.tokens + idle.count() * rate_);
  b.last = now;
  if (b.tokens < cost) return false;
  b.tokens -= cost;
  return true;
}

}  // namespace algo_class
