#include "platform/window/wayland.h"

// SDL's window information names X11's types where SDL was built with X11;
// a build without X11's headers leaves them out (the information's size does
// not depend on them).
#if !ALGO_X11
#undef SDL_VIDEO_DRIVER_X11
#endif
#include <SDL_syswm.h>

// SDL built without Wayland (on Windows) has no Wayland connection to lose.
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <dlfcn.h>

#include <cstring>
#endif

namespace platform::wayland {

#if !defined(SDL_VIDEO_DRIVER_WAYLAND)
bool connection_broken(SDL_Window*) { return false; }
#else
bool connection_broken(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "wayland") != 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
    return false;
  using GetError = int (*)(wl_display*);
  static void* const lib = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
  static const auto get_error =
      lib ? reinterpret_cast<GetError>(dlsym(lib, "wl_display_get_error")) : nullptr;
  return get_error && get_error(info.info.wl.display) != 0;
}
#endif

}  // namespace platform::wayland
