// "Алгоритмы. Часть 4": for a shown algorithm the pupil picks the series it
// produces. Questions, keys and judging are those of SeriesMatchExercise.
#pragma once

#include <cstdint>
#include <string>

#include "exercises/matching/series_match_exercise.h"

namespace exercises::matching {

class ReverseMatchExercise : public SeriesMatchExercise {
 public:
  void construct();

  void draw_prompt(std::uint8_t question) override;
  void draw_choice(std::uint8_t mode, std::uint8_t index) override;
  void draw_screen() override;
  std::string prompt_text(std::uint8_t question) const override;
};

}  // namespace exercises::matching
