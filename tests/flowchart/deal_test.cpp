// The shuffle of the six blocks: always a placement of all six kinds, with
// every slot, kind and order equally likely.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "exercises/flowchart/block_deal.h"
#include "services/random.h"

namespace fc = exercises::flowchart;

TEST(FlowchartDeal, EveryOrderComesUpEquallyOften) {
  constexpr int DEALS = 36000;  // 50 per order of the 720
  std::array<std::array<int, 6>, 6> kind_in_slot{};
  std::map<std::array<std::uint8_t, 6>, int> orders;
  for (int seed = 0; seed < DEALS; ++seed) {
    services::seed_random(static_cast<std::uint32_t>(seed));
    std::array<std::uint8_t, fc::BLOCK_COUNT> slots{};
    fc::shuffle_kinds(slots);
    auto sorted = slots;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::array<std::uint8_t, 6>{0, 1, 2, 3, 4, 5})) << "seed " << seed;
    for (std::size_t s = 0; s < 6; ++s) ++kind_in_slot[s][slots[s]];
    ++orders[slots];
  }
  // 6000 expected per cell, standard deviation about 91.
  for (std::size_t s = 0; s < 6; ++s)
    for (std::size_t k = 0; k < 6; ++k)
      EXPECT_NEAR(kind_in_slot[s][k], DEALS / 6, 460) << "slot " << s << " kind " << k;
  // 50 expected per order, standard deviation about 7.
  EXPECT_EQ(orders.size(), 720u);
  for (const auto& [order, count] : orders) {
    EXPECT_GE(count, 15);
    EXPECT_LE(count, 90);
  }
}
