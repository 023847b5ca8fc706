#include "platform/window/window.h"

#include <SDL.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/stop_signals.h"
#include "platform/system/system.h"
#include "platform/wait.h"
#include "platform/window/keys.h"
#include "platform/window/wayland.h"
#include "platform/window/x11.h"
#include "trace/trace_sink.h"

namespace platform {
namespace {

constexpr int LOGICAL_WIDTH = 320, LOGICAL_HEIGHT = 240;  // 200 rows shown as 240: 4:3
constexpr int MAX_PRESCALE = 8;
// Outside events are fetched at most this often by polls that do not wait.
constexpr Uint64 PUMP_EVERY_MS = 2;
// How soon a stop signal inside an exercise is seen where nothing else is
// due this soon (a choice waiting for its key, a verdict pause): one wake a
// second at most, there only.
constexpr Uint64 STOP_LOOK_MS = 1000;
constexpr const char* TITLE = "Алгоритмы";
// An outside client may size the window to anything the X server allows
// (32767 a side), where the bytes of its frame buffer overflow SDL's int.
constexpr int MAX_WINDOW_SIDE = 8192;

// Keeps news of a size beyond the cap from the renderer, which would make a
// frame buffer of that size; the window is sized back (fit_window).
int SDLCALL drop_oversize(void* oversized, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT || (e->window.event != SDL_WINDOWEVENT_SIZE_CHANGED &&
                                     e->window.event != SDL_WINDOWEVENT_RESIZED))
    return 1;
  if (e->window.data1 <= MAX_WINDOW_SIDE && e->window.data2 <= MAX_WINDOW_SIDE) return 1;
  *static_cast<bool*>(oversized) = true;
  return 0;
}

// The desktop entry's StartupWMClass, whatever the program file is called.
constexpr const char* WINDOW_CLASS = "algo";

// The desktop icon at 64 pixels, RGBA rows (tools/iconc --embed).
constexpr int ICON_SIZE = 64;
constexpr unsigned char ICON_RGBA[] = {
#include "platform/window_icon.inc"
};
static_assert(sizeof ICON_RGBA == ICON_SIZE * ICON_SIZE * 4);

void set_own_icon(SDL_Window* window) {
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(ICON_RGBA), ICON_SIZE,
                                         ICON_SIZE, 32, ICON_SIZE * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

std::uint64_t local_microseconds_since_midnight() {
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::tm local = system::local_time(static_cast<std::time_t>(now / 1'000'000));
  const auto seconds = static_cast<std::uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 +
                                                  std::min(local.tm_sec, 59));
  return seconds * 1'000'000 + static_cast<std::uint64_t>(now % 1'000'000);
}

// Milliseconds on SDL's clock as sixteenths of a tick, and back (rounded up).
std::uint64_t subticks_of_ms(Uint64 ms) { return subticks_at_microseconds(ms * 1000); }
Uint64 ms_of_subticks(std::uint64_t subticks) {
  return (microseconds_of_subticks(subticks) + 999) / 1000;
}

// Keeps libraries quiet on stderr while SDL looks for a display and opens
// the window (a missing XDG_RUNTIME_DIR, a display that cannot be reached),
// so that a failure reports a single line of our own. Windows' own video
// driver says nothing there.
#if defined(_WIN32)
struct QuietStderr {
  QuietStderr() {}
};
#else
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
#endif

// Why there is no display to open a window on, in the user's terms.
std::string missing_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (x && *x) return std::string("cannot connect to DISPLAY=") + x;
  if (wayland && *wayland) return std::string("cannot connect to WAYLAND_DISPLAY=") + wayland;
  return "no DISPLAY set";
}

// Whether an OpenGL renderer is really the CPU emulating a GPU (llvmpipe and
// its kin, as in a virtual machine).
bool gl_renders_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
  const auto* name =
      get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, soft)) return true;
  return false;
}

bool video_driver_is(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, name) == 0;
}

// A GPU renderer where there is a GPU. Where the CPU would emulate one,
// SDL's own software renderer with nearest scaling costs a tenth of it: each
// redraw of a 960 x 720 window takes about 1.5 ms instead of 25 ms under Xvfb.
// An X server without direct rendering gets the software renderer at once:
// an OpenGL one made only to be thrown away would leave its threads and
// tens of megabytes behind. Only X11 gives the software renderer a frame
// buffer of its own; elsewhere (Wayland) it would draw through OpenGL
// anyway. A renderer the user named with SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* create_renderer(SDL_Window* window, bool& prescale) {
  const bool chosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
  const bool x11 = video_driver_is("x11");
  SDL_Renderer* r = nullptr;
  if (chosen || !x11 || x11::may_render_on_gpu(window)) {
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (r && !chosen && x11 && gl_renders_in_software(r)) {
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
  }
  if (!r) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  SDL_RendererInfo info{};
  prescale = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
             (info.flags & SDL_RENDERER_TARGETTEXTURE);
  return r;
}

// The screen texture: in the window's own pixel format where the renderer
// takes it, so that presenting copies pixels without converting them.
SDL_Texture* create_screen_texture(SDL_Window* window, SDL_Renderer* renderer) {
  const Uint32 native = SDL_GetWindowPixelFormat(window);
  if (native != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(native) &&
      SDL_BYTESPERPIXEL(native) == 4)
    if (SDL_Texture* t = SDL_CreateTexture(renderer, native, SDL_TEXTUREACCESS_STREAMING,
                                           SCREEN_WIDTH, SCREEN_HEIGHT))
      return t;
  return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                           SCREEN_WIDTH, SCREEN_HEIGHT);
}

// SDL shows a message box on X from a child process of its own. The child
// goes with the program when a signal ends it, and leaves telling of a lost
// display to the program, which ends with the code it was ending with.
// Windows shows it in the process itself.
bool showing_message = false;
bool in_message_child = false;
#if !defined(_WIN32)
pid_t message_parent = 0;

void message_child() {
  if (!showing_message) return;
  in_message_child = true;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != message_parent) std::_Exit(1);
}
#endif

void show_message_box(const std::string& text, SDL_Window* window) {
#if !defined(_WIN32)
  static const bool watched = ::pthread_atfork(nullptr, nullptr, message_child) == 0;
  (void)watched;
  message_parent = ::getpid();
#endif
  showing_message = true;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, TITLE, text.c_str(), window);
  showing_message = false;
}

class WindowBackend;
WindowBackend* open_backend = nullptr;  // for the X server's error handlers
[[noreturn]] void display_lost();

class WindowBackend final : public Backend {
 public:
  explicit WindowBackend(std::optional<std::uint32_t> clock_seconds) {
    if (clock_seconds) set_clock_ = SetClock{subticks_at_second(*clock_seconds)};
  }
  ~WindowBackend() override {
    shutdown();
    if (open_backend == this) open_backend = nullptr;
  }

  bool open(std::string& error);

  // SDL's clock, set at the start to the local time of day, or at the first
  // reading to the run's set time.
  std::uint64_t now() override {
    const std::uint64_t sdl = subticks_of_ms(SDL_GetTicks64());
    if (set_clock_ && !set_clock_started_) {
      set_clock_started_ = true;
      clock_offset_ = set_clock_->first_reading() - sdl;
    }
    return sdl + clock_offset_;
  }
  TimeOfDay time_of_day() override {
    if (set_clock_) return set_clock_->time_of_day(now());
    return time_of_day_at_microseconds(local_microseconds_since_midnight());
  }

  void pump() override {
    const Uint64 now = SDL_GetTicks64();
    if (now >= next_pump_ms_) {
      SDL_PumpEvents();
      take_events();
    }
    if (now >= next_check_ms_) {
      next_check_ms_ = now + frame_ms_;
      show_changes();
    }
  }

  void wait_until(std::optional<std::uint64_t> moment) override;

  void screen_mode_changed() override { force_present_ = true; }

  void text_line(const std::string& utf8) override {
    if (!system::output_is_terminal()) message_ += utf8 + "\n";
  }

  void shutdown() override;
  bool ends_after_script() const override { return false; }
  bool skip_exit_handlers() const override { return true; }

  // The display has gone: nothing may touch it again.
  void forget_display() { display_gone_ = true; }

 private:
  // Hands a key from the keyboard on (a full buffer drops it, as the BIOS did).
  static void deliver(Keystroke k) { machine().keys.push(k); }

  void handle(const SDL_Event& e);
  // Handles the events already fetched from the system.
  void take_events();
  // Shows the screen if it has changed; false when the change has to wait
  // for the next frame.
  bool show_changes();
  void present();
  bool make_prescaled_texture();
  void toggle_fullscreen();
  // Sizes a window grown beyond the cap back to it.
  void fit_window();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;      // 320 x 200, the DAC applied
  SDL_Texture* prescaled_ = nullptr;   // screen_ scaled up by whole numbers
  SDL_PixelFormat* format_ = nullptr;  // screen_'s
  int prescaled_w_ = 0, prescaled_h_ = 0;
  bool prescale_ = false;  // a GPU draws: prescale by whole numbers, then smooth to fit
  bool sdl_up_ = false;
  bool display_gone_ = false;
  bool oversized_ = false;  // grown beyond the cap from outside
  bool covering_ = false;   // fullscreen without a window manager: the screen's size
  SDL_Rect windowed_{};     // and where the window was before

  Screen shown_{};
  bool text_shown_ = false;
  bool shown_valid_ = false;
  bool force_present_ = true;
  Uint64 frame_ms_ = 16;
  Uint64 next_check_ms_ = 0;  // polls look for changes once a frame
  Uint64 next_frame_ms_ = 0;  // and show them at most once a frame

  Uint64 next_pump_ms_ = 0;
  std::uint64_t clock_offset_ = 0;  // the run's clock less SDL's, in sixteenths of a tick
  std::optional<SetClock> set_clock_;
  bool set_clock_started_ = false;
  std::string message_;
};

void display_lost() {
  if (in_message_child) std::_Exit(1);
  if (open_backend) open_backend->forget_display();
  // Both of Xlib's handlers may tell of one loss.
  static bool told = false;
  if (!told) std::fputs("algo: the display connection was lost\n", stderr);
  told = true;
  end_process(1);
}

bool WindowBackend::open(std::string& error) {
  const char* how = "run \"algo --headless\" to use the program without a window";
  const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  int init = 0;
  // A stop signal ends a window run as it ends a headless one, by the signal
  // (with the trace written out), also while a message box is shown.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  {
    QuietStderr quiet;
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_CLASS, 0);
    init = SDL_Init(SDL_INIT_VIDEO);
  }
  if (init != 0) {
    error = "cannot open a window: " + (chosen ? std::string(SDL_GetError()) : missing_display()) +
            "; " + how;
    return false;
  }
  sdl_up_ = true;
  if (!chosen && (video_driver_is("offscreen") || video_driver_is("dummy"))) {
    error = "cannot open a window: " + missing_display() + "; " + how;
    return false;
  }

  // The largest whole multiple of 320 x 240 that fits the desktop comfortably.
  int scale = 2;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::clamp(
        std::min(usable.w * 9 / 10 / LOGICAL_WIDTH, usable.h * 9 / 10 / LOGICAL_HEIGHT), 1, 4);
  window_ =
      SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, LOGICAL_WIDTH * scale,
                       LOGICAL_HEIGHT * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) set_own_icon(window_);
  if (window_) renderer_ = create_renderer(window_, prescale_);
  if (renderer_) screen_ = create_screen_texture(window_, renderer_);
  Uint32 format = 0;
  if (screen_ && SDL_QueryTexture(screen_, &format, nullptr, nullptr, nullptr) == 0)
    format_ = SDL_AllocFormat(format);
  if (!format_) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); " + how;
    return false;
  }
  // From here on a lost display ends the run with a line of our own; the
  // window as it stands now (an OpenGL renderer may have made it anew).
  open_backend = this;
  x11::watch_window(window_, display_lost);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SetWindowMinimumSize(window_, LOGICAL_WIDTH, LOGICAL_HEIGHT);
  SDL_SetWindowMaximumSize(window_, MAX_WINDOW_SIDE, MAX_WINDOW_SIDE);
  SDL_SetEventFilter(drop_oversize, &oversized_);
  SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
  SDL_RenderSetLogicalSize(renderer_, LOGICAL_WIDTH, LOGICAL_HEIGHT);
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    frame_ms_ = static_cast<Uint64>(std::max(1, 1000 / mode.refresh_rate));
  SDL_StartTextInput();
  // A day ahead, so that the offset never goes below zero; the tick count wraps at midnight.
  if (!set_clock_)
    clock_offset_ = subticks_at_microseconds(local_microseconds_since_midnight()) +
                    SUBTICKS_PER_DAY - subticks_of_ms(SDL_GetTicks64());
  return true;
}

void WindowBackend::shutdown() {
  if (!sdl_up_ || display_gone_) return;
  if (!message_.empty()) show_message_box(message_, window_);
  message_.clear();
  SDL_SetEventFilter(nullptr, nullptr);
  if (format_) SDL_FreeFormat(format_);
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (screen_) SDL_DestroyTexture(screen_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  format_ = nullptr;
  prescaled_ = screen_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
  sdl_up_ = false;
}

void WindowBackend::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      if (wayland::connection_broken(window_)) display_lost();
      end_process(0);
    case SDL_KEYDOWN: {
      const KeyAction action = translate_key_down(e.key.keysym.scancode, e.key.keysym.mod);
      if (action.kind == KeyAction::Kind::TOGGLE_FULLSCREEN) {
        if (!e.key.repeat) toggle_fullscreen();
      } else if (action.kind == KeyAction::Kind::KEY) {
        deliver(action.key);
      }
      break;
    }
    case SDL_TEXTINPUT:
      // Text typed with Alt held belongs to the Alt combination.
      if (SDL_GetModState() & KMOD_ALT) break;
      for (std::uint8_t b : typed_bytes(e.text.text)) deliver(Keystroke::byte(b));
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
          e.window.event == SDL_WINDOWEVENT_SHOWN)
        force_present_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      force_present_ = true;
      prescaled_w_ = 0;
      break;
    case SDL_SYSWMEVENT:
      if (x11::destroys_watched_window(e.syswm.msg)) display_lost();
      break;
    default:
      break;
  }
}

void WindowBackend::take_events() {
  next_pump_ms_ = SDL_GetTicks64() + PUMP_EVERY_MS;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) handle(e);
  fit_window();
}

void WindowBackend::fit_window() {
  if (!oversized_) return;
  oversized_ = false;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_SetWindowSize(window_, std::min(w, MAX_WINDOW_SIDE), std::min(h, MAX_WINDOW_SIDE));
  force_present_ = true;
}

void WindowBackend::wait_until(std::optional<std::uint64_t> moment) {
  trace::flush_trace();  // so that a trace followed live is up to date while the program sleeps
  // The program cannot draw while it waits here, so the screen is shown
  // once, unless the window asks to be drawn again.
  bool shown = false;
  for (;;) {
    stop_if_signalled();
    if (!shown || force_present_) shown = show_changes();
    const Uint64 now = SDL_GetTicks64();
    std::optional<Uint64> until;
    if (moment) {
      const std::uint64_t sdl = *moment > clock_offset_ ? *moment - clock_offset_ : 0;
      until = ms_of_subticks(sdl);
      if (now >= *until) return;
    }
    if (!shown) until = until ? std::min(*until, next_frame_ms_) : next_frame_ms_;
    // A stop signal only sets a flag then: looked at again within a second.
    if (stop_signals_armed() && (!until || *until > now + STOP_LOOK_MS)) until = now + STOP_LOOK_MS;
    // SDL's own wait, so that every source of events it serves wakes it (the
    // window system, an input method over D-Bus).
    SDL_Event e;
    const int got =
        until ? SDL_WaitEventTimeout(&e, static_cast<int>(std::max<Uint64>(*until, now + 1) - now))
              : SDL_WaitEvent(&e);
    if (got != 1) continue;  // the moment, or the frame the screen waited for
    handle(e);
    take_events();
    return;  // the machine looks again at what came
  }
}

bool WindowBackend::show_changes() {
  fit_window();
  const Machine& m = machine();
  const bool changed = force_present_ || !shown_valid_ || text_shown_ != m.text_shown ||
                       (!m.text_shown && (std::memcmp(shown_.pixels.data(), m.screen.pixels.data(),
                                                      SCREEN_BYTES) != 0 ||
                                          shown_.dac != m.screen.dac));
  if (!changed) return true;
  const Uint64 now = SDL_GetTicks64();
  if (now < next_frame_ms_) return false;
  next_frame_ms_ = now + frame_ms_;
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
    force_present_ = false;  // drawn when the window is back: restoring it sends an event
  else
    present();
  return true;
}
bool WindowBackend::make_prescaled_texture() {
  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return false;
  // The shown area is 320 x 240 scaled to fit; prescale the 200 rows to at least its height.
  const double fit = std::min(out_w / double(LOGICAL_WIDTH), out_h / double(LOGICAL_HEIGHT));
  const int factor =
      std::clamp(static_cast<int>(fit * LOGICAL_HEIGHT / SCREEN_HEIGHT + 0.999), 2, MAX_PRESCALE);
  if (prescaled_ && prescaled_w_ == SCREEN_WIDTH * factor) return true;
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 SCREEN_WIDTH * factor, SCREEN_HEIGHT * factor);
  if (!prescaled_) return false;
  SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  prescaled_w_ = SCREEN_WIDTH * factor;
  prescaled_h_ = SCREEN_HEIGHT * factor;
  return true;
}

void WindowBackend::present() {
  const Machine& m = machine();
  shown_ = m.screen;
  text_shown_ = m.text_shown;
  shown_valid_ = true;
  force_present_ = false;

  // The whole picture each time: converting only the changed rows saves
  // nothing measurable next to scaling and sending the window.
  std::array<Uint32, DAC_REGISTERS> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto* rgb = &shown_.dac[i * 3];
    colours[i] = SDL_MapRGB(format_, dac_to_8bit(rgb[0]), dac_to_8bit(rgb[1]), dac_to_8bit(rgb[2]));
  }
  const Uint32 black = SDL_MapRGB(format_, 0, 0, 0);
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(screen_, nullptr, &locked, &pitch) != 0) return;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(locked) + y * pitch);
    const std::uint8_t* src = &shown_.pixels[static_cast<std::size_t>(y) * SCREEN_WIDTH];
    for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = text_shown_ ? black : colours[src[x]];
  }
  SDL_UnlockTexture(screen_);

  const bool prescaled =
      prescale_ && make_prescaled_texture() && SDL_SetRenderTarget(renderer_, prescaled_) == 0;
  if (prescaled) {
    SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Without a prescaled texture, nearest sampling straight from the screen.
  SDL_RenderCopy(renderer_, prescaled ? prescaled_ : screen_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowBackend::toggle_fullscreen() {
  force_present_ = true;
  if (!x11::has_window_manager(window_)) {
    // Nobody would make the window fullscreen: it covers the screen itself.
    if (covering_) {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else {
      SDL_Rect screen{};
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0)
        return;
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    }
    covering_ = !covering_;
    return;
  }
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

std::unique_ptr<Backend> open_window(std::optional<std::uint32_t> clock_seconds,
                                     std::string& error) {
  auto backend = std::make_unique<WindowBackend>(clock_seconds);
  if (!backend->open(error)) return nullptr;
  return backend;
}

}  // namespace platform
