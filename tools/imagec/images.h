// The stored images the program declares in src/assets/stored_images.h, with
// the sizes and colour keys the drawing code relies on.
#pragma once

#include <array>
#include <string_view>

namespace imagec {

constexpr int OPAQUE = -1;

struct DeclaredImage {
  std::string_view name;        // the name in the source files and the trace
  std::string_view identifier;  // the C++ constant
  int width, height;
  int key;        // colour key it is drawn with, or OPAQUE
  bool exported;  // declared in the header (glyphs are reached via digit_glyph)
};

inline constexpr std::array<DeclaredImage, 31> DECLARED_IMAGES{{
    {"MENU_BAR_NORMAL", "MENU_BAR_NORMAL", 170, 17, OPAQUE, true},
    {"MENU_BAR_SELECTED", "MENU_BAR_SELECTED", 170, 17, OPAQUE, true},
    {"GRADE_PANEL", "GRADE_PANEL", 132, 72, 15, true},
    {"RIGHT_BANNER", "RIGHT_BANNER", 69, 17, OPAQUE, true},
    {"WRONG_BANNER", "WRONG_BANNER", 90, 17, OPAQUE, true},
    {"DIGIT_GLYPHS[0]", "DIGIT_GLYPH_0", 11, 12, 1, false},
    {"DIGIT_GLYPHS[1]", "DIGIT_GLYPH_1", 5, 12, 1, false},
    {"DIGIT_GLYPHS[2]", "DIGIT_GLYPH_2", 7, 12, 1, false},
    {"DIGIT_GLYPHS[3]", "DIGIT_GLYPH_3", 8, 12, 1, false},
    {"DIGIT_GLYPHS[4]", "DIGIT_GLYPH_4", 9, 12, 1, false},
    {"DIGIT_GLYPHS[5]", "DIGIT_GLYPH_5", 7, 13, 1, false},
    {"DIGIT_GLYPHS[6]", "DIGIT_GLYPH_6", 8, 12, 1, false},
    {"DIGIT_GLYPHS[7]", "DIGIT_GLYPH_7", 8, 12, 1, false},
    {"DIGIT_GLYPHS[8]", "DIGIT_GLYPH_8", 8, 12, 1, false},
    {"DIGIT_GLYPHS[9]", "DIGIT_GLYPH_9", 8, 12, 1, false},
    {"DIGIT_GLYPHS[+]", "DIGIT_GLYPH_PLUS", 8, 12, 1, false},
    {"DIGIT_GLYPHS[-]", "DIGIT_GLYPH_MINUS", 8, 12, 1, false},
    {"DIGIT_GLYPHS[*]", "DIGIT_GLYPH_TIMES", 10, 12, 1, false},
    {"DIGIT_GLYPHS[/]", "DIGIT_GLYPH_DIVIDE", 6, 12, 1, false},
    {"DIGIT_GLYPHS[=]", "DIGIT_GLYPH_EQUALS", 8, 12, 1, false},
    {"SERIES_BOX_NORMAL", "SERIES_BOX_NORMAL", 102, 13, 23, true},
    {"SERIES_BOX_SELECTED", "SERIES_BOX_SELECTED", 102, 13, 23, true},
    {"OP_BOX_NORMAL", "OP_BOX_NORMAL", 21, 13, 23, true},
    {"OP_BOX_SELECTED", "OP_BOX_SELECTED", 21, 13, 23, true},
    {"ANSWER_BOX", "ANSWER_BOX", 20, 11, OPAQUE, true},
    {"ANSWER_BOX_ACTIVE", "ANSWER_BOX_ACTIVE", 20, 11, OPAQUE, true},
    {"NUMBER_BOX", "NUMBER_BOX", 27, 47, 111, true},
    // Drawn opaque in one exercise and with key 204 in the other.
    {"TERMINAL_BLOCK", "TERMINAL_BLOCK", 42, 19, 204, true},
    {"PROCESS_BLOCK", "PROCESS_BLOCK", 42, 18, 204, true},
    {"OUTPUT_BLOCK", "OUTPUT_BLOCK", 58, 18, 204, true},
    {"KEY_CAP", "KEY_CAP", 17, 15, OPAQUE, true},
}};

}  // namespace imagec
