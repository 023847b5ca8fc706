// The six exercises as results name them: the id the trace, the page and the
// class server use, and the menu's caption (CP866) the journal shows.
#pragma once

#include <array>
#include <string_view>

#include "text/cp866.h"

namespace services {

struct Part {
  std::string_view id;       // "part1" .. "part6"
  std::string_view caption;  // CP866
};

inline constexpr std::array PARTS = {
    Part{"part1", "Алгоритмы. Часть 1"_cp866}, Part{"part2", "Алгоритмы. Часть 2"_cp866},
    Part{"part3", "Алгоритмы. Часть 3"_cp866}, Part{"part4", "Алгоритмы. Часть 4"_cp866},
    Part{"part5", "Алгоритмы. Часть 5"_cp866}, Part{"part6", "Алгоритмы. Часть 6"_cp866},
};

// The part of that id, or nullptr.
constexpr const Part* find_part(std::string_view id) {
  for (const Part& p : PARTS)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace services
