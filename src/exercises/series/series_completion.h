// "Алгоритмы. Часть 2": two stages of five tasks; the pupil types the
// missing numbers of two series and gets a grade after each stage.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "exercises/series/series_catalogue.h"
#include "services/error_count.h"
#include "services/exercise.h"

namespace exercises::series {

// What the stages return.
constexpr int STAGE_DONE = 0;
constexpr int STAGE_ESC = 10;
constexpr int STAGE_SKIPPED = 11;  // '+' in stage 1

class SeriesCompletionExercise : public services::Exercise {
 public:
  // Sets only what the menu's constructor call owns; error_count keeps
  // its value until a stage starts.
  void construct();
  void run() override;

  int play_stage1();
  int play_stage2();
  void draw_series_screen();
  void draw_stage1_task(int t);
  void draw_stage2_task(int t);

  std::array<SeriesTask, STAGE_TASKS> tasks;  // stage 1 works on this copy
  std::uint8_t task_count;
  services::ErrorCount<std::int16_t> error_count;

 private:
  // Banner, pause, the feedback area painted over; a wrong answer counts.
  // typed: the numbers given, row by row ("58 / 13").
  void give_verdict(bool right, std::string_view typed);
};

}  // namespace exercises::series
