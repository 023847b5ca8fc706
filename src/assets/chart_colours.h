// The colours of a flowchart that no stored image carries: the chart's area
// and its arrows (the desktop icon draws a chart in them too).
#pragma once

#include <cstdint>

namespace assets {

constexpr std::uint8_t CHART_AREA_COLOUR = 204;
constexpr std::uint8_t CHART_ARROW_COLOUR = 193;

}  // namespace assets
