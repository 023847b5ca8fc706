#include "shell/menu_items.h"

#include <array>

#include "exercises/flowchart/build_exercise.h"
#include "exercises/flowchart/read_exercise.h"
#include "exercises/matching/reverse_match_exercise.h"
#include "exercises/ordering/ordering_exercise.h"
#include "exercises/series/series_completion.h"
#include "services/parts.h"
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
    MenuItem{services::PARTS[0].id, services::PARTS[0].caption,
             &construct_and_run<exercises::ordering::OrderingExercise>},
    MenuItem{services::PARTS[1].id, services::PARTS[1].caption,
             &construct_and_run<exercises::series::SeriesCompletionExercise>},
    MenuItem{services::PARTS[2].id, services::PARTS[2].caption,
             &construct_and_run<exercises::matching::SeriesMatchExercise>},
    MenuItem{services::PARTS[3].id, services::PARTS[3].caption,
             &construct_and_run<exercises::matching::ReverseMatchExercise>},
    MenuItem{services::PARTS[4].id, services::PARTS[4].caption,
             &construct_and_run<exercises::flowchart::FlowchartBuildExercise>},
    MenuItem{services::PARTS[5].id, services::PARTS[5].caption,
             &construct_and_run<exercises::flowchart::FlowchartReadExercise>},
    MenuItem{"", "ВЫХОД"_cp866, nullptr},
};

static_assert(MENU.size() == EXERCISE_COUNT + 1, "six exercises and the way out");

}  // namespace

std::span<const MenuItem> menu_items() { return MENU; }

}  // namespace shell
