// The random placement of the six blocks of a chart in the six choice slots.
#pragma once

#include <array>
#include <cstdint>

#include "exercises/flowchart/flow_example.h"

namespace exercises::flowchart {

constexpr std::uint8_t FREE_SLOT = 255;

// Puts kind 0, 1, ... 5 in turn into a slot drawn uniformly among the free
// ones, so every order is equally likely. Uses the generator as it stands.
void shuffle_kinds(std::array<std::uint8_t, BLOCK_COUNT>& slot_kinds);

}  // namespace exercises::flowchart
