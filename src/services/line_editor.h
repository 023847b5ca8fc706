// The one-line answer field with a blinking cursor, in three variants.
#pragma once

#include <cstdint>
#include <string>

#include "services/exercise.h"

namespace services {

enum EditorExit : std::uint8_t {
  EXIT_ENTER = 0,
  EXIT_UP = 1,
  EXIT_DOWN = 2,
  EXIT_RIGHT = 3,
  EXIT_LEFT = 4,
  EXIT_F1 = 5,
  EXIT_ESC = 10,
  EXIT_PLUS = 11,
  EXIT_CONFIRM = 101,
};

enum class LineVariant : std::uint8_t {
  GLYPH_LINE,    // digits and signs as glyph images; the flowchart exercises
  FONT_LINE,     // any character in the stroked font; Enter confirms
  FONT_LINE_F1,  // as FONT_LINE, with F1 and "+" as exit keys
};

// text is CP866, in and out (written back on every exit, Esc included).
void edit_line(LineVariant variant, std::int16_t x, std::int16_t y, std::int16_t max_len,
               std::string& text, std::uint8_t& exit_key, Exercise& owner);

// Latin keys of the Russian layout and lower-case Cyrillic to capitals.
char map_cyrillic_key(char ch);

}  // namespace services
