// What the window needs from the X server beyond SDL: SDL loads the X11
// library itself, and these calls reach it there at run time. On any other
// window system they answer as if nothing were known.
#pragma once

#include <SDL.h>

namespace platform::x11 {

// Whether an OpenGL renderer could run on a GPU. An X server without direct
// rendering (no DRI2, DRI3 or NVIDIA's GLX: Xvfb, VNC, a plain frame buffer)
// leaves OpenGL to the CPU emulating a GPU.
bool may_render_on_gpu(SDL_Window* window);

// Whether a window manager runs on the window's X server (true when the
// window is not on X): without one, fullscreen is only a window the size of
// the screen.
bool has_window_manager(SDL_Window* window);

// From now on lost() (which must not return) is called when the connection
// to the window's X server breaks, or when the X server reports the window
// as gone. False when the window is not on X.
bool watch_window(SDL_Window* window, void (*lost)());

// Whether a window-system event (SDL_SYSWMEVENT) tells that the watched
// window has been destroyed, as a tool like xdotool's windowclose does.
bool destroys_watched_window(const SDL_SysWMmsg* message);

}  // namespace platform::x11
