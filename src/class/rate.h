// Requests per client: a bucket of tokens per key (an address, a device),
// refilled at a steady rate up to a burst.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace algo_class {

class RateLimit {
 public:
  RateLimit(double per_second, double burst) : rate_(per_second), burst_(burst) {}
  // Takes cost tokens of key's bucket; false (none taken) when it has fewer.
  bool allow(const std::string& key, double cost = 1);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point last;
  };
  std::mutex mutex_;
  double rate_, burst_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace algo_class
