// Key-down events of the window as the PC keyboard delivered them. Typed
// characters come from text input instead (see WindowBackend).
#pragma once

#include <SDL.h>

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

// By physical key, so that Alt+X is Alt+X under a Russian layout too.
// Alt+letter gives the letter key's scan code; Alt+Enter and F11 toggle
// fullscreen and reach the program not at all; with Alt held, other keys
// read as without it.
KeyAction translate_key_down(SDL_Scancode scancode, Uint16 modifiers);

// The CP866 bytes of typed text; characters without a code are dropped.
std::vector<std::uint8_t> typed_bytes(std::string_view utf8);

}  // namespace platform
