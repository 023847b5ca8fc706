// Numbers in large type drawn as glyph images, the grade panel, and the
// pause after every verdict banner.
#pragma once

#include <cstdint>
#include <string_view>

namespace services {

// Glyph bottoms on row y; align 0 starts at x, 1 centres on x, 2 ends at x.
void draw_digit_string(std::int16_t x, std::int16_t y, std::uint8_t align, std::string_view text);
// The school grade 5..1 for a number of errors.
char grade_for(std::int16_t error_count);
// The grade panel with the errors and the grade.
void draw_grade_panel(std::int16_t error_count);
// Empties the keyboard and returns when a key waits (the key stays in the buffer).
void wait_after_grade();
// Both: the panel, then the wait. It reports nothing (a stage is graded by
// grade_stage in services/lesson.h).
void show_grade(std::int16_t error_count);
// About 101 ticks, ended early by a key, which stays in the buffer: after a
// verdict banner and after a hint.
void verdict_pause();

}  // namespace services
