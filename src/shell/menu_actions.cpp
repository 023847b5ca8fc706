#include "shell/menu_actions.h"

#include "exercises/flowchart/build_exercise.h"
#include "exercises/flowchart/read_exercise.h"
#include "exercises/matching/reverse_match_exercise.h"
#include "exercises/ordering/ordering_exercise.h"
#include "exercises/series/series_completion.h"

// Each exercise lives in one static instance for the whole run; construct()
// sets what its constructor names, every other field keeps its value.
namespace shell {

void run_exercise(int item) {
  switch (item) {
    case 0:  // Часть 1
      { static exercises::ordering::OrderingExercise exercise; exercise.construct(); exercise.run(); }
      break;
    case 1:  // Часть 2
      { static exercises::series::SeriesCompletionExercise exercise; exercise.construct(); exercise.run(); }
      break;
    case 2:  // Часть 3
      { static exercises::matching::SeriesMatchExercise exercise; exercise.construct(); exercise.run(); }
      break;
    case 3:  // Часть 4
      { static exercises::matching::ReverseMatchExercise exercise; exercise.construct(); exercise.run(); }
      break;
    case 4:  // Часть 5
      { static exercises::flowchart::FlowchartBuildExercise exercise; exercise.construct(); exercise.run(); }
      break;
    case 5:  // Часть 6
      { static exercises::flowchart::FlowchartReadExercise exercise; exercise.construct(); exercise.run(); }
      break;
    default:
      break;
  }
}

}  // namespace shell
