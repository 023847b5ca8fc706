#include "shell/menu_items.h"

#include <array>

#include "exercises/flowchart/build_exercise.h"
#include "exercises/flowchart/read_exercise.h"
#include "exercises/matching/reverse_match_exercise.h"
#include "exercises/ordering/ordering_exercise.h"
#include "exercises/series/series_completion.h"
#include "shell/lesson.h"
#include "text/cp866.h"

namespace shell {

namespace {

// Each exercise lives in one static instance for the whole run; construct()
// sets what its constructor names, every other field keeps its value.
template <typename T>
void construct_and_run() {
  static T exercise;
  exercise.construct();
  exercise.run();
}

constexpr std::array MENU = {
    MenuItem{"part1", "Алгоритмы. Часть 1"_cp866,
             &construct_and_run<exercises::ordering::OrderingExercise>},
    MenuItem{"part2", "Алгоритмы. Часть 2"_cp866,
             &construct_and_run<exercises::series::SeriesCompletionExercise>},
    MenuItem{"part3", "Алгоритмы. Часть 3"_cp866,
             &construct_and_run<exercises::matching::SeriesMatchExercise>},
    MenuItem{"part4", "Алгоритмы. Часть 4"_cp866,
             &construct_and_run<exercises::matching::ReverseMatchExercise>},
    MenuItem{"part5", "Алгоритмы. Часть 5"_cp866,
             &construct_and_run<exercises::flowchart::FlowchartBuildExercise>},
    MenuItem{"part6", "Алгоритмы. Часть 6"_cp866,
             &construct_and_run<exercises::flowchart::FlowchartReadExercise>},
    MenuItem{"", "ВЫХОД"_cp866, nullptr},
};

static_assert(MENU.size() == EXERCISE_COUNT + 1, "six exercises and the way out");

}  // namespace

std::span<const MenuItem> menu_items() { return MENU; }

}  // namespace shell
