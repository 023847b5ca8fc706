// Preloaded into a program under measurement: prints the wall-clock time
// (ns) when its first present to the screen has returned, and its resident
// memory and thread count at that moment, as one line on stderr.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

bool reported = false;

void report() {
  if (reported) return;
  reported = true;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  long rss_kb = 0, threads = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      std::sscanf(line, "VmRSS: %ld", &rss_kb);
      std::sscanf(line, "Threads: %ld", &threads);
    }
    std::fclose(f);
  }
  std::fprintf(stderr, "first-frame %lld rss-kb %ld threads %ld\n",
               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, rss_kb, threads);
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
  static const auto real = next<void (*)(void*)>("SDL_RenderPresent");
  real(renderer);
  report();
}

extern "C" int SDL_UpdateWindowSurface(void* window) {
  static const auto real = next<int (*)(void*)>("SDL_UpdateWindowSurface");
  const int rc = real(window);
  report();
  return rc;
}
