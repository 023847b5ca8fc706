// The physical keys the program knows, in one table for every backend. Keys
// are named by their USB HID usage id: SDL's scancodes are these ids, and a
// browser's KeyboardEvent.code names the same keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace platform {

struct KeyAction {
  enum class Kind : std::uint8_t { NONE, KEY, TOGGLE_FULLSCREEN };
  Kind kind = Kind::NONE;
  Keystroke key{};
};

// Modifier state as a set of bits.
namespace modifier {
constexpr unsigned SHIFT = 1, CTRL = 2, ALT = 4, NUM_LOCK = 8;
}

// Translates a key going down by physical key, so that Alt+X is Alt+X under
// a Russian layout too. Alt+letter gives the letter key's scan code; Alt+Enter
// and F11 toggle fullscreen and reach the program not at all; with Alt held,
// other keys read as without it. Keys that type characters (letters, digits,
// space, the keypad with NumLock on) give nothing here: the backend takes
// them as typed text.
KeyAction translate_key_down(std::uint16_t usage, unsigned modifiers);

// The HID usage of a KeyboardEvent.code name, for the keys of the table.
std::optional<std::uint16_t> usage_of_code(std::string_view code);

// The CP866 bytes of typed text; characters without a code are dropped.
std::vector<std::uint8_t> typed_bytes(std::string_view utf8);

}  // namespace platform
