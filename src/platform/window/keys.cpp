/*
 * Reduces SDL's modifier state to the shared flags, then lets the shared overload choose the
 * action.
 */
#include "platform/window/keys.h"

namespace platform {

static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_F1 == 58 &&
                  SDL_SCANCODE_UP == 82 && SDL_SCANCODE_KP_PERIOD == 99,
              "SDL scancodes are HID usage ids");

KeyAction translate_key_down(SDL_Scancode sc, Uint16 sdl_modifiers) {
  unsigned modifiers = 0;
  // SDL's mask joins left and right Shift, so either sets the flag.
  if (sdl_modifiers & KMOD_SHIFT) modifiers |= modifier::SHIFT;
  if (sdl_modifiers & KMOD_CTRL) modifiers |= modifier::CTRL;
  if (sdl_modifiers & KMOD_ALT) modifiers |= modifier::ALT;
  if (sdl_modifiers & KMOD_NUM) modifiers |= modifier::NUM_LOCK;
  // The cast selects the shared overload; Return passes as 40.
  return translate_key_down(static_cast<std::uint16_t>(sc), modifiers);
}

}  // namespace platform
