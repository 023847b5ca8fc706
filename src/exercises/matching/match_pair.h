// The record of one pair of the matching exercises: a series of five numbers,
// an algorithm of four operations and the number of the fitting choice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace exercises::matching {

// A number ("224") or an operation ("*2"): a length byte and room for three
// characters; only the first `length` characters belong to the value.
struct NumberText {
  std::uint8_t length;
  std::array<char, 3> chars;

  constexpr std::string_view text() const { return {chars.data(), length}; }
};
static_assert(sizeof(NumberText) == 4);

constexpr std::size_t SERIES_LENGTH = 5;
constexpr std::size_t ALGORITHM_LENGTH = 4;

struct MatchPair {
  std::array<NumberText, SERIES_LENGTH> series;
  std::array<NumberText, ALGORITHM_LENGTH> algorithm;
  std::uint8_t answer;  // 1-based number of the choice that fits this prompt
};
static_assert(sizeof(MatchPair) == 37);

constexpr std::size_t PAIR_COUNT = 10;
using MatchTable = std::array<MatchPair, PAIR_COUNT>;
static_assert(sizeof(MatchTable) == 370);

// The tables are written as readable texts, turned into records while
// compiling; a text too long for a NumberText stops the build.
consteval NumberText number_text(std::string_view s) {
  if (s.size() > 3) throw "a NumberText holds at most three characters";
  NumberText t{static_cast<std::uint8_t>(s.size()), {}};
  for (std::size_t i = 0; i < s.size(); ++i) t.chars[i] = s[i];
  return t;
}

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
