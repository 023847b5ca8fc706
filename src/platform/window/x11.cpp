/*
 * Answers questions about the X server behind an SDL window and watches for the loss of that
 * window, calling Xlib through pointers looked up at run time. The entry points first ask x11_info
 * whether the window is on X; if it is not, or a symbol cannot be found, the capability questions
 * answer true and the watch answers false. watch_window stores the window and the callback in
 * file-level variables, which the error handlers and destroys_watched_window read later, so one
 * window is watched at a time. Without X11's headers, stubs give those same answers.
 */
#include "platform/window/x11.h"

#if ALGO_X11

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>

#include <cstring>
#include <initializer_list>

namespace platform::x11 {
namespace {

// The X11 library SDL has loaded, or nothing.
template <typename F>
F xlib(const char* name) {
  // The lookup runs once and even a null result is kept, so callers go through x11_info first,
  // when SDL has already loaded the library. RTLD_NOLOAD finds a library present in the process
  // and never loads one.
  static void* const lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
}

// Nothing of X is touched unless SDL's video driver is X11.
bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "x11") != 0) return false;
  // SDL_GetWindowWMInfo reads the version the caller was built with from this field and fails if
  // it is not set.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

Display* watched_display = nullptr;
Window watched = 0;
void (*on_lost)() = nullptr;
XErrorHandler earlier_error_handler = nullptr;

// Xlib ends the process after this returns; lost() ends it first, without
// the library teardown that would wait on the dead connection.
int connection_broken(Display*) {
  on_lost();
  return 0;
}

int x_error(Display* display, XErrorEvent* error) {
  // Requests that draw report a vanished window as BadDrawable, others as BadWindow. Errors about
  // other resources go on to the handler that was installed before.
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
      error->resourceid == watched)
    on_lost();
  return earlier_error_handler ? earlier_error_handler(display, error) : 0;
}

}  // namespace

bool may_render_on_gpu(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) return true;
  using QueryExtension = Bool (*)(Display*, const char*, int*, int*, int*);
  const auto query = xlib<QueryExtension>("XQueryExtension");
  if (!query) return true;
  // One extension is enough. XQueryExtension insists on the three output arguments, though only
  // its result matters here.
  for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (query(info.info.x11.display, name, &opcode, &event, &error)) return true;
  }
  return false;
}

bool has_window_manager(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  using DefaultRoot = Window (*)(Display*);
  const auto intern = xlib<InternAtom>("XInternAtom");
  const auto get_property = xlib<GetProperty>("XGetWindowProperty");
  const auto free = xlib<Free>("XFree");
  const auto root = xlib<DefaultRoot>("XDefaultRootWindow");
  if (!intern || !get_property || !free || !root) return true;
  Display* display = info.info.x11.display;
  // A window manager names its check window on the root window.
  const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
  // XInternAtom was told not to create the atom, so None means that no client has ever named it on
  // this server.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Asks for a single item from offset 0. The call returns Success for an absent property too, so
  // the type and the count decide.
  const bool found = get_property(display, root(display), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &count, &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) free(data);
  return found;
}

bool watch_window(SDL_Window* window, void (*lost)()) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) return false;
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
  const auto set_errors = xlib<SetErrorHandler>("XSetErrorHandler");
  const auto set_io_errors = xlib<SetIOErrorHandler>("XSetIOErrorHandler");
  if (!set_errors || !set_io_errors) return false;
  watched_display = info.info.x11.display;
  watched = info.info.x11.window;
  // Must be set before the handlers go in, because they call it without a null check.
  on_lost = lost;
  set_io_errors(connection_broken);
  const XErrorHandler earlier = set_errors(x_error);
  // On a second call Xlib hands back x_error itself; storing that would make x_error call itself
  // without end.
  if (earlier != x_error) earlier_error_handler = earlier;
  return true;
}

bool destroys_watched_window(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11 || watched == 0) return false;
  const XEvent& e = message->msg.x11.event;
  return e.type == DestroyNotify && e.xdestroywindow.window == watched;
}

}  // namespace platform::x11

#else

// Built without X11's headers: the window knows nothing of X beyond SDL
// (a lost X server ends the run with Xlib's own message).
namespace platform::x11 {

bool may_render_on_gpu(SDL_Window*) { return true; }
bool has_window_manager(SDL_Window*) { return true; }
bool watch_window(SDL_Window*, void (*)()) { return false; }
bool destroys_watched_window(const SDL_SysWMmsg*) { return false; }

}  // namespace platform::x11

#endif
