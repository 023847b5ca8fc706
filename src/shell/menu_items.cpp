#include "shell/menu_items.h"

#include <array>
#include <iterator>

#include "exercises/flowchart/build_exercise.h"
#include "exercises/flowchart/example_catalogue.h"
#include "exercises/flowchart/read_exercise.h"
#include "exercises/matching/reverse_match_exercise.h"
#include "exercises/ordering/ordering_exercise.h"
#include "exercises/series/series_completion.h"
#include "shell/exercise_table.h"
#include "text/cp866.h"

namespace shell {

namespace {

// Each exercise lives in one static instance for the whole run; construct()
// sets what its constructor names, every other field keeps its value.
template <typename T>
void construct_and_run() {
  // Each T gets its own instance, made the first time its item is chosen.
  static T exercise;
  exercise.construct();
  exercise.run();
}

// The exercises in the table's order, then the way out.
constexpr void (*RUNS[])() = {
    &construct_and_run<exercises::ordering::OrderingExercise>,
    &construct_and_run<exercises::series::SeriesCompletionExercise>,
    &construct_and_run<exercises::matching::SeriesMatchExercise>,
    &construct_and_run<exercises::matching::ReverseMatchExercise>,
    &construct_and_run<exercises::flowchart::FlowchartBuildExercise>,
    &construct_and_run<exercises::flowchart::FlowchartReadExercise>,
};
static_assert(std::size(RUNS) == EXERCISES.size(), "a run for each exercise of the table");
// The sets the flowchart exercises play are the stages the table gives them.
static_assert(static_cast<std::size_t>(EXERCISES[4].stages) == exercises::flowchart::SET_COUNT);
static_assert(static_cast<std::size_t>(EXERCISES[5].stages) == exercises::flowchart::SET_COUNT);

constexpr std::array<MenuItem, EXERCISES.size() + 1> make_menu() {
  std::array<MenuItem, EXERCISES.size() + 1> menu{};
  for (std::size_t i = 0; i < EXERCISES.size(); ++i)
    menu[i] = {EXERCISES[i].id, EXERCISES[i].caption, RUNS[i]};
  menu.back() = {"", "ВЫХОД"_cp866, nullptr};
  return menu;
}

constexpr std::array MENU = make_menu();

}  // namespace

// The view stays valid for the whole run, as MENU has static storage.
std::span<const MenuItem> menu_items() { return MENU; }

}  // namespace shell
