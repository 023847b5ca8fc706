// The background pictures in algo.res, numbered by their place in the file.
// The build reads this enumeration to compile picture N from
// pictures/<name of enumerator N in lower case>.pic, so the file order is this
// order; a new picture is one more enumerator and one more .pic file.
#pragma once

#include <cstdint>

namespace assets {

enum class ScreenId : std::uint8_t {
  MATCHING,         // Часть 3 and Часть 4
  SERIES,           // Часть 2
  ORDERING,         // Часть 1
  FLOWCHART_BUILD,  // Часть 5
  FLOWCHART_READ,   // Часть 6
  MENU,             // the main menu
};

// The pictures algo.res holds; ids from here on fail to load.
constexpr int SCREEN_COUNT = static_cast<int>(ScreenId::MENU) + 1;

}  // namespace assets
