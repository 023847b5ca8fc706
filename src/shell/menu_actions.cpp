#include "shell/menu_actions.h"

#include "exercises/flowchart/build_exercise.h"
#include "exercises/flowchart/read_exercise.h"
#include "exercises/matching/reverse_match_exercise.h"
#include "exercises/ordering/ordering_exercise.h"
#include "exercises/series/series_completion.h"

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

}  // namespace

void run_exercise(int item) {
  switch (item) {
    case 0:
      return construct_and_run<exercises::ordering::OrderingExercise>();  // Часть 1
    case 1:
      return construct_and_run<exercises::series::SeriesCompletionExercise>();  // Часть 2
    case 2:
      return construct_and_run<exercises::matching::SeriesMatchExercise>();  // Часть 3
    case 3:
      return construct_and_run<exercises::matching::ReverseMatchExercise>();  // Часть 4
    case 4:
      return construct_and_run<exercises::flowchart::FlowchartBuildExercise>();  // Часть 5
    case 5:
      return construct_and_run<exercises::flowchart::FlowchartReadExercise>();  // Часть 6
    default:
      return;
  }
}

}  // namespace shell
