/*
 * Compares selected entries of the fixed palette with values written out by hand, and bounds all
 * of its bytes. The list is not the whole palette: an entry missing from it may change without
 * failing the first test, as long as it stays within six bits.
 */
#include "assets/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// One expected palette entry, with components from 0 to 63.
struct Entry {
  int index;
  std::uint8_t r, g, b;
};

std::array<std::uint8_t, 3> rgb(int index) {
  // Three bytes per entry, so entry 255 is read from bytes 765 to 767.
  const auto at = static_cast<std::size_t>(index) * 3;
  return {assets::FIXED_PALETTE[at], assets::FIXED_PALETTE[at + 1], assets::FIXED_PALETTE[at + 2]};
}

// The entries whose values the program and its data rely on.
constexpr Entry FIXED[] = {
    {0, 0, 0, 0},      {1, 0, 0, 42},     {2, 0, 42, 0},     {3, 0, 42, 42},    {4, 42, 0, 0},
    {5, 42, 0, 42},    {6, 42, 21, 0},    {7, 42, 42, 42},   {8, 21, 21, 21},   {9, 21, 21, 63},
    {10, 21, 63, 21},  {11, 21, 63, 63},  {12, 63, 21, 21},  {13, 63, 21, 63},  {14, 63, 63, 21},
    {15, 63, 63, 63},  {23, 60, 49, 6},   {111, 20, 60, 10}, {112, 54, 46, 60}, {120, 35, 27, 38},
    {121, 33, 24, 35}, {158, 22, 22, 63}, {160, 21, 21, 63}, {167, 16, 16, 49}, {193, 33, 11, 33},
    {197, 41, 13, 41}, {204, 54, 18, 54}, {224, 60, 60, 60}, {225, 58, 58, 58}, {226, 56, 56, 56},
    {227, 54, 54, 54}, {228, 53, 53, 53}, {229, 51, 51, 51}, {230, 49, 49, 49}, {231, 47, 47, 47},
    {232, 45, 45, 45}, {233, 43, 43, 43}, {255, 63, 63, 63},
};

TEST(FixedPalette, KeepsTheEntriesTheProgramRelies) {
  for (const auto& e : FIXED) {
    SCOPED_TRACE("entry " + std::to_string(e.index));
    const auto c = rgb(e.index);
    EXPECT_EQ(c[0], e.r);
    EXPECT_EQ(c[1], e.g);
    EXPECT_EQ(c[2], e.b);
  }
}

TEST(FixedPalette, EveryValueIsSixBits) {
  // 63 is the largest six-bit value.
  for (std::size_t i = 0; i < assets::FIXED_PALETTE.size(); ++i)
    EXPECT_LE(assets::FIXED_PALETTE[i], 63) << "byte " << i;
}

}  // namespace
