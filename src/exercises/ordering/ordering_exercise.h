// "Алгоритмы. Часть 1": the steps of an everyday algorithm are shown
// shuffled and the pupil numbers them in the right order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "services/error_count.h"
#include "services/exercise.h"

namespace exercises::ordering {

constexpr std::uint8_t PLAY_DONE = 0;
constexpr std::uint8_t PLAY_LEFT = 10;  // Esc
constexpr std::uint8_t NO_STEP = 255;

// Line i of the list: its text, its box and its answer field.
constexpr std::int16_t line_text_y(int line) { return static_cast<std::int16_t>(57 + 10 * line); }
constexpr std::int16_t line_box_y(int line) { return static_cast<std::int16_t>(51 + 10 * line); }
constexpr std::int16_t line_number_y(int line) { return static_cast<std::int16_t>(59 + 10 * line); }

class OrderingExercise : public services::Exercise {
 public:
  // Sets error_count to 0 only.
  void construct();
  // Screen, eleven tasks, then the grade unless the pupil left with Esc.
  void run() override;

  static void draw_ordering_screen();
  // Clears the list, deals the steps of the task at first_slot in a random
  // order and shows them with their boxes and the title.
  void deal_task(std::size_t first_slot);
  // PLAY_LEFT on Esc, PLAY_DONE once all eleven tasks were solved.
  std::uint8_t play_all_tasks();

  std::uint8_t last_line;
  services::ErrorCount<std::uint8_t> error_count;
  std::array<std::uint8_t, 10> line_step;

 private:
  // True when every line carries its step's position.
  bool order_is_right(const std::array<std::uint8_t, 10>& answers) const;
};

}  // namespace exercises::ordering
