// The record of one pair of the matching exercises: a series of five numbers,
// an algorithm of four operations and the number of the fitting choice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/number_text.h"

namespace exercises::matching {

using services::number_text;
using services::NumberText;

constexpr std::size_t SERIES_LENGTH = 5;
constexpr std::size_t ALGORITHM_LENGTH = 4;

struct MatchPair {
  std::array<NumberText, SERIES_LENGTH> series;
  std::array<NumberText, ALGORITHM_LENGTH> algorithm;
  std::uint8_t answer;  // 1-based number of the choice that fits this prompt
};
static_assert(sizeof(MatchPair) == 37);

// "2 4 8 16 32", "*2 +1 -3 /2".
inline std::string texts_joined(std::span<const NumberText> items) {
  std::string text;
  for (const NumberText& item : items) text += (text.empty() ? "" : " ") + std::string(item.text());
  return text;
}

constexpr std::size_t PAIR_COUNT = 10;
using MatchTable = std::array<MatchPair, PAIR_COUNT>;
static_assert(sizeof(MatchTable) == 370);

// The tables are written as readable texts, turned into records while
// compiling.
consteval MatchPair match_pair(std::array<std::string_view, SERIES_LENGTH> series,
                               std::array<std::string_view, ALGORITHM_LENGTH> algorithm,
                               std::uint8_t answer) {
  MatchPair p{};
  for (std::size_t i = 0; i < SERIES_LENGTH; ++i) p.series[i] = number_text(series[i]);
  for (std::size_t k = 0; k < ALGORITHM_LENGTH; ++k) p.algorithm[k] = number_text(algorithm[k]);
  p.answer = answer;
  return p;
}

}  // namespace exercises::matching
