// Where the columns of a series task stand, and the small drawings the two
// stages share: frames, answers, the feedback area and hints.
#pragma once

#include <cstdint>
#include <string_view>

#include "exercises/series/series_catalogue.h"

namespace exercises::series {

// Distance between the number columns: 50 in stage 1, 40 in stage 2. It
// outlives a run of the exercise.
extern std::int16_t column_step;

constexpr std::int16_t FRAME_Y = 57;
constexpr std::int16_t NUMBER_Y[2] = {73, 89};
constexpr std::int16_t FIELD_Y[2] = {67, 83};
constexpr std::int16_t ANSWER_Y[2] = {75, 91};
constexpr std::int16_t ANSWER_LENGTH = 3;

constexpr std::uint16_t TEXT_COLOR = 15;
constexpr std::uint16_t TYPING_COLOR = 14;

std::int16_t frame_x(int column);
std::int16_t number_x(int column);
std::int16_t field_x(int column);
std::int16_t answer_x(int column);

// The empty frame wipes whatever was written in the column.
void draw_frame(int column);
// In the current colour and alignment.
void draw_answer(int column, int row, std::string_view answer);
void clear_feedback_area();
// The expected number in bold, a pause, then the area cleared again.
void show_hint(const NumberText& expected);

}  // namespace exercises::series
