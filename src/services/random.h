// The uniform generator behind the shuffles, seeded from the clock.
#pragma once

#include <cstdint>

namespace services {

void seed_from_clock();
void seed_random(std::uint32_t seed);
// A value in 0..last, every value equally likely.
std::uint32_t random_upto(std::uint32_t last);

}  // namespace services
