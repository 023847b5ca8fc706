// The examples of both flowchart exercises, three sets of five each, played
// set by set in this order.
#pragma once

#include <array>

#include "exercises/flowchart/flow_example.h"

namespace exercises::flowchart {

constexpr std::size_t SET_COUNT = 3;

extern const std::array<ExampleSet, SET_COUNT> READ_SETS;   // Часть 6
extern const std::array<ExampleSet, SET_COUNT> BUILD_SETS;  // Часть 5

}  // namespace exercises::flowchart
