#include "services/random.h"

#include "platform/platform.h"

namespace services {

namespace {
// A 32-bit xorshift generator: small, fast and good enough for shuffles.
std::uint32_t state = 0x2545F491u;

std::uint32_t next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
}  // namespace

void seed_random(std::uint32_t seed) {
  // xorshift must never hold 0; mix the seed so nearby clocks differ at once.
  state = seed * 2654435761u ^ 0x9E3779B9u;
  if (state == 0) state = 0x2545F491u;
  for (int i = 0; i < 4; ++i) next();
}

void seed_from_clock() {
  const platform::TimeOfDay t = platform::time_of_day();
  seed_random(
      static_cast<std::uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths));
}

std::uint32_t random_upto(std::uint32_t last) {
  if (last == 0xFFFFFFFFu) return next();
  const std::uint32_t range = last + 1;
  // Reject the top values that would make some results more likely.
  const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % range + 1) % range;
  std::uint32_t value;
  do value = next();
  while (value > limit);
  return value % range;
}

}  // namespace services
