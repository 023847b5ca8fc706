// "Алгоритмы. Часть 3": for a shown series the pupil picks, out of ten, the
// algorithm that produces it. The type is also the base of "Часть 4", which
// replaces only the three drawing operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exercises/matching/match_pair.h"
#include "services/error_count.h"
#include "services/exercise.h"

namespace exercises::matching {

// How draw_choice shows a choice.
constexpr std::uint8_t MODE_NORMAL = 1;
constexpr std::uint8_t MODE_HIGHLIGHTED = 2;

// ask_questions results.
constexpr std::uint8_t ASK_DONE = 0;
constexpr std::uint8_t ASK_LEFT = 10;  // Esc

constexpr std::uint8_t QUESTION_COUNT = 10;
constexpr std::uint16_t BOX_COLOR_KEY = 23;  // the cut-off corners of the boxes
constexpr std::uint8_t LABEL_COLOR_NORMAL = 1;
constexpr std::uint8_t LABEL_COLOR_HIGHLIGHTED = 10;

// Choice b sits on row 17 + 17 * b; its label reads "1".."9", then "0".
constexpr std::int16_t choice_row(std::uint8_t b) { return static_cast<std::int16_t>(17 + 17 * b); }
constexpr char choice_label(std::uint8_t b) { return static_cast<char>('0' + (b + 1) % 10); }

class SeriesMatchExercise : public services::Exercise {
 public:
  // Sets the pairs and the question count only; the rest keeps its value.
  void construct();
  // Screen, ten questions, then the grade unless the pupil left with Esc.
  void run() final;
  // ASK_LEFT on Esc, ASK_DONE once the last question was answered right.
  std::uint8_t ask_questions();

  virtual void draw_prompt(std::uint8_t question);
  virtual void draw_choice(std::uint8_t mode, std::uint8_t index);
  virtual void draw_screen();
  // What question shows, as the lesson is told it.
  virtual std::string prompt_text(std::uint8_t question) const;

  MatchTable pairs;
  std::uint8_t question_count;
  services::ErrorCount<std::int16_t> error_count;

 protected:
  // The matching background picture and the two lines of the task.
  static void draw_task_lines(std::string_view first, std::string_view second);
  static void draw_label(std::int16_t x, std::uint8_t index, std::uint8_t mode);
  // Prompts and choices: main font at scale 1, centred on x, top at y.
  static void use_box_text_style();
  static void draw_colored_text(std::uint8_t color, int x, int y, std::string_view text);

 private:
  void draw_hint(std::uint8_t answer);
  void judge(std::uint8_t selection, std::uint8_t question, bool& solved);
};

}  // namespace exercises::matching
