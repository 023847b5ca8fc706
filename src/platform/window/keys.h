// Key-down events of the window as the PC keyboard delivered them. Typed
// characters come from text input instead (see WindowBackend).
#pragma once

#include <SDL.h>

#include "platform/pc_keys.h"

namespace platform {

// SDL's scancodes are the HID usage ids of the shared key table.
KeyAction translate_key_down(SDL_Scancode scancode, Uint16 modifiers);

}  // namespace platform
