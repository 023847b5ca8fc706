// What the window needs from a Wayland compositor beyond SDL: SDL loads the
// Wayland client library itself, and this reaches it there at run time.
#pragma once

#include <SDL.h>

namespace platform::wayland {

// Whether the window is on Wayland and its connection to the compositor has
// broken: SDL tells that only as a request to quit, as it does a SIGTERM.
bool connection_broken(SDL_Window* window);

}  // namespace platform::wayland
