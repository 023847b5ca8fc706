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
  // Takes a token of key's bucket; false when it is empty.
  bool allow(const std::string& key);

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
