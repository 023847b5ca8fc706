// The ten tasks of "Алгоритмы. Часть 2": two rows of numbers each, stored as
// text. The missing numbers are the expected answers; no rule is stored.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "services/number_text.h"

namespace exercises::series {

using services::NumberText;

// Stage 1: positions 1-4 shown, position 5 missing, in each of two rows.
struct SeriesTask {
  NumberText rows[2][5];
};
static_assert(sizeof(SeriesTask) == 40);

// Stage 2: positions 1-4 shown, positions 5 and 6 missing.
struct Stage2Task {
  NumberText rows[2][6];
};
static_assert(sizeof(Stage2Task) == 48);

constexpr int STAGE_TASKS = 5;
constexpr int SHOWN_NUMBERS = 4;

namespace detail {

// Fills `out` from a row written as numbers separated by single spaces; a
// malformed row stops the compilation.
template <std::size_t N>
consteval void parse_row(std::string_view row, NumberText (&out)[N]) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t end = row.find(' ', pos);
    const std::string_view number =
        row.substr(pos, end == std::string_view::npos ? end : end - pos);
    if (number.empty() || number.size() > 3) throw "a number of the series has 1 to 3 digits";
    for (char c : number)
      if (c < '0' || c > '9') throw "a number of the series has only digits";
    out[i] = services::number_text(number);
    if ((end == std::string_view::npos) != (i + 1 == N)) throw "wrong count of numbers in a row";
    pos = end + 1;
  }
}

template <typename Task>
consteval Task make_task(std::string_view row1, std::string_view row2) {
  Task task{};
  parse_row(row1, task.rows[0]);
  parse_row(row2, task.rows[1]);
  return task;
}

}  // namespace detail

inline constexpr std::array<SeriesTask, STAGE_TASKS> STAGE1_TASKS = {
    detail::make_task<SeriesTask>("2 4 6 8 10", "1 2 3 4 5"),
    detail::make_task<SeriesTask>("21 25 19 23 17", "28 22 16 10 4"),
    detail::make_task<SeriesTask>("2 4 8 16 32", "11 13 16 18 21"),
    detail::make_task<SeriesTask>("16 15 17 16 18", "32 33 31 32 30"),
    detail::make_task<SeriesTask>("2 12 30 40 58", "2 6 10 14 18"),
};

inline constexpr std::array<Stage2Task, STAGE_TASKS> STAGE2_TASKS = {
    detail::make_task<Stage2Task>("3 5 7 9 11 13", "2 3 4 5 6 7"),
    detail::make_task<Stage2Task>("19 23 27 31 35 39", "31 25 19 13 7 1"),
    detail::make_task<Stage2Task>("3 6 12 24 48 96", "4 8 16 32 64 128"),
    detail::make_task<Stage2Task>("17 15 18 16 19 17", "36 38 37 39 38 40"),
    detail::make_task<Stage2Task>("5 9 13 17 21 25", "7 12 17 22 27 32"),
};

// An answer is right only when it is the stored text exactly: "010" or
// " 10" is not "10".
constexpr bool answer_matches(const NumberText& expected, std::string_view answer) {
  return expected.text() == answer;
}

}  // namespace exercises::series
