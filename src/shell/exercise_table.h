// The exercises of the menu, the one table of them: their ids in results,
// their captions, how many stages (or sets) give a grade and what a stage is
// called. The menu, the command line, the answer keys and the page's
// exercises.js (tools/exercise_table) take them from here.
#pragma once

#include <array>
#include <string_view>

#include "text/cp866.h"

namespace shell {

struct ExerciseInfo {
  std::string_view id;          // "part1" .. "part6": the exercise in results
  std::string_view caption;     // the menu's caption, CP866
  int stages;                   // grades in one run: the last one finishes it
  std::string_view stage_word;  // CP866: «этап», «серия», or "" where there is one grade
};

inline constexpr std::array EXERCISES = {
    ExerciseInfo{"part1", "Алгоритмы. Часть 1"_cp866, 1, ""},
    ExerciseInfo{"part2", "Алгоритмы. Часть 2"_cp866, 2, "этап"_cp866},
    ExerciseInfo{"part3", "Алгоритмы. Часть 3"_cp866, 1, ""},
    ExerciseInfo{"part4", "Алгоритмы. Часть 4"_cp866, 1, ""},
    ExerciseInfo{"part5", "Алгоритмы. Часть 5"_cp866, 3, "серия"_cp866},
    ExerciseInfo{"part6", "Алгоритмы. Часть 6"_cp866, 3, "серия"_cp866},
};

// The exercises of the menu, numbered from 1 as --part takes them.
inline constexpr int EXERCISE_COUNT = static_cast<int>(EXERCISES.size());

}  // namespace shell
