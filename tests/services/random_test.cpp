/*
 * Checks that draws stay within an inclusive upper bound at near-equal frequency, and that one
 * clock reading repeats a sequence while the next second changes it.
 */
#include "services/random.h"

#include <array>

#include "machine.h"

namespace {

TEST(Random, ValuesStayInRangeAndComeOutEquallyOften) {
  services::seed_random(12345);
  for (std::uint32_t last : {0u, 1u, 5u, 8u}) {
    std::array<int, 9> counts{};
    // Draws grow with the number of values: last = 5 gives 54000 draws for six values, about 9000
    // each, so the same limits fit every case.
    const int draws = 9000 * static_cast<int>(last + 1);
    for (int i = 0; i < draws; ++i) {
      const std::uint32_t v = services::random_upto(last);
      ASSERT_LE(v, last);
      ++counts[v];
    }
    for (std::uint32_t v = 0; v <= last; ++v) {
      EXPECT_GT(counts[v], 8500) << last << ":" << v;
      EXPECT_LT(counts[v], 9500) << last << ":" << v;
    }
  }
}

TEST(Random, TheSameClockGivesTheSameDeal) {
  auto deal = [](std::uint32_t seconds) {
    tk::TestMachine m;
    m.clock_seconds = seconds;
    tk::start_headless_for_tests(m);
    services::seed_from_clock();
    std::array<std::uint32_t, 8> out{};
    for (auto& v : out) v = services::random_upto(5);
    return out;
  };
  EXPECT_EQ(deal(12 * 3600), deal(12 * 3600));
  EXPECT_NE(deal(12 * 3600), deal(12 * 3600 + 1));
}

}  // namespace
