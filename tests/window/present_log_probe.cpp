// Preloaded into the program under test: appends the wall-clock time (ns)
// of every present to the screen, one line each, to the file that
// ALGO_PRESENT_LOG names.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

void log_present() {
  static std::FILE* const log = [] {
    const char* name = std::getenv("ALGO_PRESENT_LOG");
    return name ? std::fopen(name, "a") : nullptr;
  }();
  if (!log) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::fprintf(log, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(log);
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
  static const auto real = next<void (*)(void*)>("SDL_RenderPresent");
  real(renderer);
  log_present();
}

extern "C" int SDL_UpdateWindowSurface(void* window) {
  static const auto real = next<int (*)(void*)>("SDL_UpdateWindowSurface");
  const int rc = real(window);
  log_present();
  return rc;
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int n) {
  static const auto real = next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
  const int rc = real(window, rects, n);
  log_present();
  return rc;
}
