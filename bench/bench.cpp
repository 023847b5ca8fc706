// The graphics primitives, the shot writer and the trace on identical data,
// side by side with their peers: memset/memcpy of the same rows (the limit),
// SDL2's software blitter on 8-bit surfaces, a tight Bresenham loop, zlib.
// Prints Google Benchmark's table, then one table of ratios against the goals.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "assets/main_font.h"
#include "assets/palette.h"
#include "assets/screen_ids.h"
#include "assets/stored_images.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "replay/png.h"
#include "services/background.h"
#include "services/main_font.h"
#include "text/cp866.h"
#include "trace/trace.h"
#include "trace/trace_sink.h"

// Every allocation in the process is counted, so a case can show it makes none.
std::atomic<long> allocations{0};
#if defined(__GLIBC__)
extern "C" void* __libc_malloc(std::size_t size);
// Defined in the executable, this takes the place of the C library's malloc for the whole process,
// so a std::vector's storage, asked for through operator new, is normally counted here too.
// Passing the request to __libc_malloc keeps the block one that glibc's own free accepts. Nothing
// in here may allocate, or it would call itself without end.
extern "C" void* malloc(std::size_t size) {
  // The order relative to other memory does not matter, just the total, so relaxed is enough and
  // adds the least to the timed code.
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
#endif

namespace {

constexpr int W = gfx::SCREEN_WIDTH, H = gfx::SCREEN_HEIGHT;
using Bytes = std::vector<std::uint8_t>;

std::uint8_t* screen() { return gfx::screen_base(); }

// Builds the layout that surface_of reads back: width - 1 and height - 1 as little-endian 16-bit
// words, then the pixels row after row without padding. For 320 x 200 the header is 3F 01 C7 00
// (319 and 199) and the whole is 64 004 bytes. The caller's pixels must hold w * h bytes.
Bytes image_of(int w, int h, const std::uint8_t* pixels) {
  Bytes b(4 + static_cast<std::size_t>(w) * h);
  b[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  b[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  b[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  b[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  std::memcpy(b.data() + 4, pixels, b.size() - 4);
  return b;
}

// --- the data every case shares -----------------------------------------------

constexpr std::uint8_t KEY = 15;

struct Data {
  Bytes picture;       // a background picture, 320 x 200
  Bytes full_opaque;   // the picture as an image
  Bytes full_keyed;    // the picture with about a fifth of it the key colour
  Bytes small_opaque;  // 32 x 32 from the picture
  Bytes cell;          // an answer field's saved background, 60 x 13
  // A fraction from 0 to 1; print_ratios multiplies it by 100.
  double key_share = 0;
  gfx::StoredImage full_keyed_stored{"bench", {}};
};

Data& data() {
  static Data d;
  return d;
}

// Needs a picture already on the screen, since that is where the pixels come from, and must run
// before make_sdl and the cases, which read the result. The copy is taken once because the cases
// draw over the screen afterwards.
void load_data() {
  Data& d = data();
  d.picture.assign(screen(), screen() + W * H);
  // Discs of the key colour over the picture; no other pixel has it.
  Bytes keyed = d.picture;
  // A picture pixel that already has 15 becomes 16 in the copy; otherwise it would count as key
  // colour outside the discs and break up the runs there. d.picture itself keeps its colours.
  for (auto& p : keyed)
    if (p == KEY) p = KEY + 1;
  // The fixed seed puts the discs in the same places on every run, so the keyed figures can be
  // compared between runs.
  std::uint32_t seed = 12345;
  // A linear congruential generator whose unsigned arithmetic wraps by definition. The low bits of
  // such a generator repeat after short periods, so the upper 16 are used; the result lies in 0 to
  // n - 1.
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  for (int disc = 0; disc < 26; ++disc) {
    // Radii run from 6 to 23. A centre may lie near an edge, so the loops below clamp the disc's
    // box to the screen before indexing.
    const int cx = next(W), cy = next(H), r = 6 + next(18);
    for (int y = std::max(0, cy - r); y <= std::min(H - 1, cy + r); ++y)
      for (int x = std::max(0, cx - r); x <= std::min(W - 1, cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) keyed[y * W + x] = KEY;
  }
  d.key_share = static_cast<double>(std::count(keyed.begin(), keyed.end(), KEY)) /
                static_cast<double>(keyed.size());
  d.full_opaque = image_of(W, H, d.picture.data());
  d.full_keyed = image_of(W, H, keyed.data());
  d.full_keyed_stored = {"bench", d.full_keyed};
  Bytes small, cell;
  // Takes columns 100 to 131 of rows 40 to 71.
  for (int y = 0; y < 32; ++y)
    small.insert(small.end(), d.picture.begin() + (40 + y) * W + 100,
                 d.picture.begin() + (40 + y) * W + 132);
  // Takes columns 90 to 149 of rows 120 to 132. The field's left edge at x = 90 matters to the
  // part_cell cases: column 40 of this image belongs at x = 130.
  for (int y = 0; y < 13; ++y)
    cell.insert(cell.end(), d.picture.begin() + (120 + y) * W + 90,
                d.picture.begin() + (120 + y) * W + 150);
  d.small_opaque = image_of(32, 32, small.data());
  d.cell = image_of(60, 13, cell.data());
}

// --- peers ----------------------------------------------------------------------

// A size the compiler cannot see, so that the peers call the C library's
// memset and memcpy (as the library does) instead of inline string instructions.
std::size_t opaque(int n) {
  auto v = static_cast<std::size_t>(n);
  benchmark::DoNotOptimize(v);
  return v;
}

// Does not clip: the rectangle must lie on the screen. Consecutive rows of the frame buffer are W
// bytes apart.
void memset_rows(int x, int y, int w, int h, std::uint8_t c) {
  const std::size_t n = opaque(w);
  for (int r = 0; r < h; ++r) std::memset(screen() + (y + r) * W + x, c, n);
}

// The stride is separate from w so that a narrow part of a wider image can be copied:
// part_cell_memcpy takes 2 bytes from each 60-byte row. No clipping here either.
void memcpy_rows(int x, int y, int w, int h, const std::uint8_t* src, int stride) {
  const std::size_t n = opaque(w);
  for (int r = 0; r < h; ++r) std::memcpy(screen() + (y + r) * W + x, src + r * stride, n);
}

// The textbook Bresenham loop, no clipping.
void bresenham(std::uint8_t* fb, int x1, int y1, int x2, int y2, std::uint8_t c) {
  // Keeping dy negative lets one error term serve all directions. From (0, 0) to (3, 1): dx = 3,
  // dy = -1, err = 2, and the loop sets (0, 0), (1, 0), (2, 1), (3, 1); the y step comes at the
  // second pixel, where e2 = 2 is no greater than dx.
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    // Setting the pixel before the end test includes both end points, and a line of zero length
    // still gives one pixel.
    fb[y1 * W + x1] = c;
    if (x1 == x2 && y1 == y2) return;
    // Taken once, before err changes, so both tests judge the same position; when both hold, the
    // step is diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

struct Segment {
  int x1, y1, x2, y2;
};

// The strokes of a text as the font engine walks them (pen at x, y, left aligned).
std::vector<Segment> strokes_of(std::span<const std::uint8_t> font, std::string_view text, int x,
                                int y, int scale) {
  // Words in the font are little-endian and may start at odd offsets, so they are put together
  // from bytes.
  auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(font[at] | font[at + 1] << 8);
  };
  // The header's position is not fixed: the word after the first 0x1A at or beyond byte 4 gives
  // it. The scan has no bound, so the font must contain that byte.
  std::size_t e = 4;
  while (font[e] != 0x1A) ++e;
  const std::size_t header = word(e + 1);
  const std::size_t count = word(header + 1);
  const std::uint8_t first = font[header + 4];
  const std::size_t strokes_at = header + word(header + 5);
  // Three bytes per character lie between the tables' start and the strokes: first a 2-byte stroke
  // offset for each, then one more byte each, which is not needed here. Hence the offsets begin 3
  // * count before the strokes.
  const std::size_t offsets_at = strokes_at - 3 * count;
  std::vector<Segment> out;
  int px = x, py = y;
  for (char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    // A character the font does not have is passed over and leaves the pen where it was.
    if (c < first || c >= first + count) continue;
    // (px, py) stays the character's origin, to which its coordinates are relative; (lx, ly)
    // follows the last point reached, where the next stroke starts.
    int lx = px, ly = py;
    for (std::size_t at = strokes_at + word(offsets_at + 2 * (c - first));; at += 2) {
      const std::uint16_t w = word(at);
      // The top bits of the word's two bytes form the command: both clear ends the character, both
      // set draws a stroke to the new point, and just one set moves there without drawing.
      const bool op1 = w & 0x80, op2 = w & 0x8000;
      if (!op1 && !op2) break;
      // The vertical part is a 7-bit two's complement number: 63 stays 63, 126 becomes -2. It
      // counts upwards while the screen's y grows downwards, hence the subtraction below: at scale
      // 2, -2 ends 4 pixels below the origin. The horizontal part is taken as 0 to 127.
      int dy = (w >> 8) & 0x7F;
      if (dy > 63) dy -= 128;
      const int nx = px + (w & 0x7F) * scale, ny = py - dy * scale;
      if (op1 && op2) out.push_back({lx, ly, nx, ny});
      lx = nx, ly = ny;
    }
    // The last point of one character is the origin of the next, so a closing move without drawing
    // provides the spacing.
    px = lx, py = ly;
  }
  return out;
}

// SDL surfaces: 8 bits, one palette shared by source and screen.
struct Sdl {
  SDL_Palette* palette = nullptr;
  SDL_Surface* screen = nullptr;
  SDL_Surface* full = nullptr;
  SDL_Surface* small = nullptr;
  SDL_Surface* keyed = nullptr;
  // Same pixels and key as keyed, but with run-length encoding switched on; panel and panel_rle
  // form the same pair.
  SDL_Surface* keyed_rle = nullptr;
  SDL_Surface* panel = nullptr;
  SDL_Surface* panel_rle = nullptr;
};

SDL_Surface* surface_of(const Bytes& image, SDL_Palette* palette) {
  const int w = (image[0] | image[1] << 8) + 1, h = (image[2] | image[3] << 8) + 1;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  // With equal palettes on both sides SDL can copy the colour indices as they are, without a
  // lookup per pixel, which is the work the project's blit does.
  SDL_SetSurfacePalette(s, palette);
  // Copied by rows because SDL may pad a surface's rows: the pitch can exceed w, while the image
  // has no padding.
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, image.data() + 4 + y * w,
                static_cast<std::size_t>(w));
  return s;
}

Sdl& sdl() {
  static Sdl s;
  return s;
}

// Copies the images out of data(), so load_data has to come first. These are surfaces in plain
// memory, for which SDL needs no window or video mode.
void make_sdl() {
  Sdl& s = sdl();
  s.palette = SDL_AllocPalette(256);
  s.screen = surface_of(data().full_opaque, s.palette);
  s.full = surface_of(data().full_opaque, s.palette);
  s.small = surface_of(data().small_opaque, s.palette);
  s.keyed = surface_of(data().full_keyed, s.palette);
  s.keyed_rle = surface_of(data().full_keyed, s.palette);
  const Bytes panel(assets::GRADE_PANEL.bytes.begin(), assets::GRADE_PANEL.bytes.end());
  s.panel = surface_of(panel, s.palette);
  s.panel_rle = surface_of(panel, s.palette);
  for (SDL_Surface* k : {s.keyed, s.keyed_rle, s.panel, s.panel_rle})
    SDL_SetColorKey(k, SDL_TRUE, KEY);
  // This just sets the request; SDL2 does the encoding when the surface is first blitted, so later
  // blits run from the encoded form.
  SDL_SetSurfaceRLE(s.keyed_rle, 1);
  SDL_SetSurfaceRLE(s.panel_rle, 1);
}

void sdl_blit(SDL_Surface* from, int x, int y) {
  // SDL writes the clipped rectangle back into the destination argument, so each call starts with
  // a fresh one. The width and height in it are ignored on input.
  SDL_Rect at{x, y, 0, 0};
  SDL_BlitSurface(from, nullptr, sdl().screen, &at);
}

// --- the cases -------------------------------------------------------------------

#define CASE(name) void name(benchmark::State& state)
// Just the statement that follows is timed. What a case does before it, such as setting the colour
// or allocating a buffer, stays out of the figure.
#define LOOP for (auto _ : state)

CASE(fill_full_project) {
  gfx::set_color(9);
  LOOP gfx::fill_rect(0, 0, W - 1, H - 1);
}
CASE(fill_full_memset) { LOOP memset_rows(0, 0, W, H, 9); }
CASE(fill_full_sdl) { LOOP SDL_FillRect(sdl().screen, nullptr, 9); }
CASE(fill_small_project) {
  gfx::set_color(9);
  // Corners are inclusive here: 100 to 109 and 50 to 59 make the 10 x 10 pixels that the peers
  // give as a size.
  LOOP gfx::fill_rect(100, 50, 109, 59);
}
CASE(fill_small_memset) { LOOP memset_rows(100, 50, 10, 10, 9); }
CASE(fill_small_sdl) {
  SDL_Rect r{100, 50, 10, 10};
  LOOP SDL_FillRect(sdl().screen, &r, 9);
}

CASE(blit_full_project) { LOOP gfx::blit_image(0, 0, data().full_opaque, gfx::COLOR_KEY_NONE); }
CASE(blit_full_memcpy) { LOOP memcpy_rows(0, 0, W, H, data().full_opaque.data() + 4, W); }
CASE(blit_full_one_memcpy) {  // the screen's 64 000 bytes in one call: the limit
  const std::uint8_t* pixels = data().full_opaque.data() + 4;
  LOOP std::memcpy(screen(), pixels, opaque(W * H));
}
CASE(blit_full_sdl) { LOOP sdl_blit(sdl().full, 0, 0); }
CASE(blit_small_project) {
  LOOP gfx::blit_image(100, 50, data().small_opaque, gfx::COLOR_KEY_NONE);
}
CASE(blit_small_memcpy) { LOOP memcpy_rows(100, 50, 32, 32, data().small_opaque.data() + 4, 32); }
CASE(blit_small_sdl) { LOOP sdl_blit(sdl().small, 100, 50); }

CASE(keyed_full_project) { LOOP gfx::blit_image(0, 0, data().full_keyed_stored, KEY); }
CASE(keyed_full_sdl) { LOOP sdl_blit(sdl().keyed, 0, 0); }
CASE(keyed_full_sdl_rle) { LOOP sdl_blit(sdl().keyed_rle, 0, 0); }
CASE(keyed_full_span_project) {  // the same image as bytes only: no kept runs
  LOOP gfx::blit_image(0, 0, data().full_keyed, KEY);
}
CASE(keyed_panel_project) { LOOP gfx::blit_image(97, 55, assets::GRADE_PANEL, KEY); }
CASE(keyed_panel_memcpy) {  // every row whole: the limit, as good as no key at all
  const std::uint8_t* pixels = assets::GRADE_PANEL.bytes.data() + 4;
  // The panel's 132 x 72 size is written out here and not read from its header, so it has to be
  // changed along with the stored image.
  LOOP memcpy_rows(97, 55, 132, 72, pixels, 132);
}
CASE(keyed_panel_sdl) { LOOP sdl_blit(sdl().panel, 97, 55); }
CASE(keyed_panel_sdl_rle) { LOOP sdl_blit(sdl().panel_rle, 97, 55); }

CASE(capture_full_project) {
  // Allocated once before the loop, so the case times the copying and not the allocator; the
  // memcpy peers do the same.
  Bytes buffer(gfx::image_size(0, 0, W - 1, H - 1));
  LOOP gfx::capture_image(0, 0, W - 1, H - 1, buffer);
}
CASE(capture_full_memcpy) {
  Bytes buffer(4 + W * H);
  const std::size_t n = opaque(W);
  LOOP for (int r = 0; r < H; ++r) std::memcpy(buffer.data() + 4 + r * W, screen() + r * W, n);
}
CASE(capture_full_one_memcpy) {
  Bytes buffer(4 + W * H);
  LOOP std::memcpy(buffer.data() + 4, screen(), opaque(W * H));
}
CASE(capture_small_project) {
  Bytes buffer(gfx::image_size(100, 50, 131, 81));
  LOOP gfx::capture_image(100, 50, 131, 81, buffer);
}
CASE(capture_small_memcpy) {
  Bytes buffer(4 + 32 * 32);
  const std::size_t n = opaque(32);
  LOOP for (int r = 0; r < 32; ++r)
      std::memcpy(buffer.data() + 4 + r * 32, screen() + (50 + r) * W + 100, n);
}

// The line editor's cursor restore: two columns of the saved field background.
CASE(part_cell_project) {
  // The count covers the whole process, so it is compared before and after the loop. Without glibc
  // nothing raises it and the case reports 0.
  const long before = allocations.load();
  LOOP gfx::blit_image_part(130, 120, 40, 0, 41, 12, data().cell);
  // The right side is evaluated before the left, so the allocation that may come with the new map
  // entry is not counted.
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
// Skips the 4 header bytes and 40 columns, then copies 2 bytes from each of 13 rows, the same area
// as columns 40 to 41 and rows 0 to 12 above.
CASE(part_cell_memcpy) { LOOP memcpy_rows(130, 120, 2, 13, data().cell.data() + 4 + 40, 60); }

struct LineCase {
  const char* name;
  Segment s;
};
// The names become part of the registered case names, such as line_steep/project, which GOALS
// repeats letter for letter.
constexpr LineCase LINES[] = {
    {"horizontal", {0, 100, 319, 100}},
    {"vertical", {160, 0, 160, 199}},
    {"diagonal", {0, 0, 199, 199}},
    {"steep", {10, 0, 60, 199}},
};

void line_project(benchmark::State& state, Segment s) {
  gfx::set_color(12);
  LOOP gfx::draw_line(s.x1, s.y1, s.x2, s.y2);
}
void line_bresenham(benchmark::State& state, Segment s) {
  LOOP bresenham(screen(), s.x1, s.y1, s.x2, s.y2, 12);
}
CASE(line_horizontal_memset) {
  const std::size_t n = opaque(W);
  LOOP std::memset(screen() + 100 * W, 12, n);
}

// Starts lie in x 10 to 309 and y 10 to 189, and ends differ from them by -9 to 9. Every point
// therefore stays within 1 to 318 and 1 to 198, which the peer needs because it does not clip. The
// fixed seed gives both cases the same lines.
std::vector<Segment> short_lines() {
  std::vector<Segment> v;
  std::uint32_t seed = 7;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  for (int i = 0; i < 1000; ++i) {
    const int x = 10 + next(300), y = 10 + next(180);
    v.push_back({x, y, x + next(19) - 9, y + next(19) - 9});
  }
  return v;
}
CASE(lines_short_project) {
  const auto lines = short_lines();
  gfx::set_color(12);
  LOOP for (const Segment& s : lines) gfx::draw_line(s.x1, s.y1, s.x2, s.y2);
}
CASE(lines_short_bresenham) {
  const auto lines = short_lines();
  LOOP for (const Segment& s : lines) bresenham(screen(), s.x1, s.y1, s.x2, s.y2, 12);
}

// Encoded as one byte per character, which strokes_of relies on when it looks up each char in the
// font.
constexpr std::string_view TEXT = "Алгоритмы. Часть 1: порядок действий"_cp866;

void text_project(benchmark::State& state, int scale) {
  // The style takes size 4 for scale 1 and 8 for scale 2, while strokes_of takes the scale itself;
  // the two must agree for both cases to draw the same text.
  gfx::set_text_style(services::main_font, 0, static_cast<std::uint16_t>(4 * scale));
  gfx::set_text_align(0, 0);
  gfx::set_color(14);
  LOOP gfx::draw_text_at(4, 120, TEXT);
}
void text_strokes(benchmark::State& state, int scale) {
  // Decoded before the loop, so the peer pays just for drawing the lines, while the project's case
  // times the complete text call.
  const auto strokes = strokes_of(assets::MAIN_FONT_DATA, TEXT, 4, 120, scale);
  LOOP for (const Segment& s : strokes) bresenham(screen(), s.x1, s.y1, s.x2, s.y2, 14);
}

CASE(load_screen_project) { LOOP services::load_screen(assets::ScreenId::SERIES); }
CASE(load_screen_stdio) {
  LOOP {
    std::FILE* f = std::fopen(services::PICTURE_FILE, "rb");
    std::fseek(f, 64000, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(screen(), 1, 64000, f));
    std::fclose(f);
  }
}

CASE(png_project) {
  LOOP benchmark::DoNotOptimize(
      replay::encode_indexed_png(W, H, data().picture, platform::machine().screen.dac));
}
// The compression alone, without a PNG's chunks and checksums. Each row is 321 bytes: the vector
// starts zeroed, so the leading byte is filter type 0 (none), and the pixels follow. The size is
// set anew in each round because compress2 replaces the capacity with the packed length.
CASE(png_zlib) {
  const std::size_t n = opaque(W);
  LOOP {
    Bytes raw((W + 1) * H);
    for (int y = 0; y < H; ++y)
      std::memcpy(raw.data() + y * (W + 1) + 1, data().picture.data() + y * W, n);
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1);
    benchmark::DoNotOptimize(packed.data());
  }
}

CASE(trace_line_project) {
  // Opening and closing the file stay outside the loop, so the figure is the cost of a line and
  // not of the file.
  trace::open_trace_file("bench-trace.jsonl");
  LOOP trace::JsonLine("text")
      .num("x", 160)
      .num("y", 20)
      .num("color", 15)
      .num("scale", 1)
      .pair("align", 1, 0)
      .num("width", 123)
      .str("text", "Алгоритмы. Часть 1")
      .emit();
  trace::close_trace();
}
CASE(trace_line_snprintf) {
  std::FILE* f = std::fopen("bench-trace.jsonl", "w");
  // Has to come before anything is written to the stream. With 64 KiB of buffer most lines cost no
  // system call.
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  char line[256];
  LOOP {
    const int n = std::snprintf(line, sizeof line,
                                "{\"ev\":\"%s\",\"x\":%d,\"y\":%d,\"color\":%d,\"scale\":%d,"
                                "\"align\":[%d,%d],\"width\":%d,\"text\":\"%s\"}\n",
                                "text", 160, 20, 15, 1, 1, 0, 123, "Алгоритмы. Часть 1");
    std::fwrite(line, 1, static_cast<std::size_t>(n), f);
  }
  std::fclose(f);
}

// Whole headless runs, with and without --trace: every exercise played
// through, and a trace-dense run where every key moves the menu bar.
std::string play_script;
// Both strings hold the names of key files, not the keys. The cases are registered with their
// addresses and read them when they run, so main must have filled them by then.
std::string dense_script;

// Starts the program once per iteration and waits for it, reporting the child's CPU time by hand;
// that is why these cases are registered with UseManualTime.
void run_program(benchmark::State& state, bool traced, const std::string* script) {
  std::vector<std::string> args = {ALGO_BINARY, "--headless", "--keys", *script, "--linger", "50"};
  if (traced) args.insert(args.end(), {"--trace", "bench-run.jsonl"});
  std::vector<char*> argv;
  // The pointers refer to the strings inside args, so args must not be changed from here on. The
  // list ends with a null pointer, as posix_spawn requires.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  // Sends the child's standard output to a file, emptied at each start, so that it does not mix
  // with the benchmark table.
  posix_spawn_file_actions_addopen(&io, 1, "bench-run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  LOOP {
    pid_t pid = 0;
    if (posix_spawn(&pid, ALGO_BINARY, &io, nullptr, argv.data(), environ) != 0) {
      // After SkipWithError the loop has to be left at once: there is no child to wait for and no
      // time to report.
      state.SkipWithError("cannot start the program");
      break;
    }
    // The child's own CPU time, user and system: a machine busy with other
    // work lengthens the wall clock far more than this.
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto seconds = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
  }
  posix_spawn_file_actions_destroy(&io);
}

// A name is the case, a slash, and who does the work. Collector stores times under these names and
// print_ratios looks them up through GOALS, so renaming a case here means renaming it there too;
// otherwise its row silently disappears.
void register_cases() {
  using benchmark::RegisterBenchmark;
  auto add = [](const char* name, void (*fn)(benchmark::State&)) { RegisterBenchmark(name, fn); };
  add("fill_full/project", fill_full_project);
  add("fill_full/memset", fill_full_memset);
  add("fill_full/SDL_FillRect", fill_full_sdl);
  add("fill_10x10/project", fill_small_project);
  add("fill_10x10/memset", fill_small_memset);
  add("fill_10x10/SDL_FillRect", fill_small_sdl);
  add("blit_full/project", blit_full_project);
  add("blit_full/memcpy", blit_full_memcpy);
  add("blit_full/one_memcpy", blit_full_one_memcpy);
  add("blit_full/SDL_BlitSurface", blit_full_sdl);
  add("blit_32x32/project", blit_small_project);
  add("blit_32x32/memcpy", blit_small_memcpy);
  add("blit_32x32/SDL_BlitSurface", blit_small_sdl);
  add("keyed_full/project", keyed_full_project);
  add("keyed_full/project_bytes", keyed_full_span_project);
  add("keyed_full/SDL_colorkey", keyed_full_sdl);
  add("keyed_full/SDL_RLE", keyed_full_sdl_rle);
  add("keyed_panel/project", keyed_panel_project);
  add("keyed_panel/SDL_colorkey", keyed_panel_sdl);
  add("keyed_panel/memcpy_rows", keyed_panel_memcpy);
  add("keyed_panel/SDL_RLE", keyed_panel_sdl_rle);
  add("capture_full/project", capture_full_project);
  add("capture_full/memcpy", capture_full_memcpy);
  add("capture_full/one_memcpy", capture_full_one_memcpy);
  add("capture_32x32/project", capture_small_project);
  add("capture_32x32/memcpy", capture_small_memcpy);
  add("part_cell/project", part_cell_project);
  add("part_cell/memcpy", part_cell_memcpy);
  for (const LineCase& c : LINES) {
    RegisterBenchmark((std::string("line_") + c.name + "/project").c_str(), line_project, c.s);
    RegisterBenchmark((std::string("line_") + c.name + "/bresenham").c_str(), line_bresenham, c.s);
  }
  add("line_horizontal/memset", line_horizontal_memset);
  add("lines_1000_short/project", lines_short_project);
  add("lines_1000_short/bresenham", lines_short_bresenham);
  for (int scale : {1, 2}) {
    const std::string n = "text_scale" + std::to_string(scale);
    RegisterBenchmark((n + "/project").c_str(), text_project, scale);
    RegisterBenchmark((n + "/strokes").c_str(), text_strokes, scale);
  }
  add("load_screen/project", load_screen_project);
  add("load_screen/stdio", load_screen_stdio);
  add("png_shot/project", png_project);
  add("png_shot/zlib_level1", png_zlib);
  add("trace_line/project", trace_line_project);
  add("trace_line/snprintf_fwrite", trace_line_snprintf);
  // Just the first entry spells out the tuple; the others take its type. The iteration counts are
  // fixed because each iteration is a whole process.
  for (const auto& [name, traced, script, runs] : {std::tuple{"run/traced", true, &play_script, 20},
                                                   {"run/untraced", false, &play_script, 20},
                                                   {"run_dense/traced", true, &dense_script, 3},
                                                   {"run_dense/untraced", false, &dense_script, 3}})
    RegisterBenchmark(name, run_program, traced, script)
        ->UseManualTime()
        ->Iterations(runs)
        ->Unit(benchmark::kMillisecond);
}

// Collects every case's CPU time per iteration (in ns) while printing as usual.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  std::map<std::string, double> allocs;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions, the median of them stands for the case.
      if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median"))
        continue;
      // Times arrive in the unit of the run, so they are brought to nanoseconds: 2.5 ms becomes
      // 2.5 * 1e6. Otherwise the millisecond cases would not fit with nice().
      const double unit = r.time_unit == benchmark::kMillisecond   ? 1e6
                          : r.time_unit == benchmark::kMicrosecond ? 1e3
                                                                   : 1;
      // Whole runs are other processes: their time is their CPU time, given by hand.
      const bool spawned = r.run_name.function_name.rfind("run", 0) == 0;
      // function_name is the name as registered, without additions such as the iteration count
      // that the printed name carries, so it matches GOALS. If single repetitions are reported as
      // well, the median comes after them and replaces their value.
      ns[r.run_name.function_name] =
          (spawned ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime()) * unit;
      if (auto it = r.counters.find("allocs_per_call"); it != r.counters.end())
        allocs[r.run_name.function_name] = it->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

struct Goal {
  const char* name;
  const char* project;
  const char* peer;
  // The largest ratio of project time to peer time that still meets the goal: 1.3 allows 130 us
  // against 100 us.
  double limit;  // 0: no goal, shown for reference
};

constexpr Goal GOALS[] = {
    {"fill 320 x 200", "fill_full/project", "fill_full/memset", 1.3},
    {"fill 320 x 200", "fill_full/project", "fill_full/SDL_FillRect", 0},
    {"fill 10 x 10", "fill_10x10/project", "fill_10x10/memset", 2.0},
    {"fill 10 x 10", "fill_10x10/project", "fill_10x10/SDL_FillRect", 0},
    {"opaque blit 320 x 200", "blit_full/project", "blit_full/one_memcpy", 1.3},
    {"opaque blit 320 x 200", "blit_full/project", "blit_full/memcpy", 0},
    {"opaque blit 320 x 200", "blit_full/project", "blit_full/SDL_BlitSurface", 0},
    {"opaque blit 32 x 32", "blit_32x32/project", "blit_32x32/memcpy", 2.0},
    {"opaque blit 32 x 32", "blit_32x32/project", "blit_32x32/SDL_BlitSurface", 0},
    {"capture 320 x 200", "capture_full/project", "capture_full/one_memcpy", 1.3},
    {"capture 320 x 200", "capture_full/project", "capture_full/memcpy", 0},
    {"capture 32 x 32", "capture_32x32/project", "capture_32x32/memcpy", 2.0},
    {"keyed blit full screen", "keyed_full/project", "keyed_full/SDL_RLE", 1.0},
    {"keyed blit full screen", "keyed_full/project", "keyed_full/SDL_colorkey", 0},
    {"keyed blit full screen, bytes", "keyed_full/project_bytes", "keyed_full/SDL_RLE", 0},
    {"keyed blit grade panel", "keyed_panel/project", "keyed_panel/SDL_RLE", 1.0},
    {"keyed blit grade panel", "keyed_panel/project", "keyed_panel/SDL_colorkey", 0},
    {"keyed blit grade panel", "keyed_panel/project", "keyed_panel/memcpy_rows", 0},
    {"(SDL RLE on the grade panel)", "keyed_panel/SDL_RLE", "keyed_panel/memcpy_rows", 0},
    {"blit_image_part cursor cell", "part_cell/project", "part_cell/memcpy", 0},
    {"line horizontal", "line_horizontal/project", "line_horizontal/bresenham", 1.5},
    {"line horizontal", "line_horizontal/project", "line_horizontal/memset", 2.0},
    {"line vertical", "line_vertical/project", "line_vertical/bresenham", 1.5},
    {"line diagonal", "line_diagonal/project", "line_diagonal/bresenham", 1.5},
    {"line steep", "line_steep/project", "line_steep/bresenham", 1.5},
    {"1000 short lines", "lines_1000_short/project", "lines_1000_short/bresenham", 1.5},
    {"text scale 1", "text_scale1/project", "text_scale1/strokes", 1.5},
    {"text scale 2", "text_scale2/project", "text_scale2/strokes", 1.5},
    {"load_screen", "load_screen/project", "load_screen/stdio", 0},
    {"PNG shot", "png_shot/project", "png_shot/zlib_level1", 1.5},
    {"trace line", "trace_line/project", "trace_line/snprintf_fwrite", 0},
    {"--trace run", "run/traced", "run/untraced", 1.3},
    {"--trace run, a bar move a key", "run_dense/traced", "run_dense/untraced", 1.3},
};

std::string nice(double ns) {
  char b[32];
  if (ns >= 1e6)
    std::snprintf(b, sizeof b, "%.2f ms", ns / 1e6);
  else if (ns >= 1e3)
    std::snprintf(b, sizeof b, "%.2f us", ns / 1e3);
  else
    std::snprintf(b, sizeof b, "%.1f ns", ns);
  return b;
}

void print_ratios(const Collector& c) {
  std::printf(
      "\n| case | project | peer | peer time | ratio | goal | |\n|---|---|---|---|---|---|---|\n");
  for (const Goal& g : GOALS) {
    const auto p = c.ns.find(g.project), q = c.ns.find(g.peer);
    // A case left out by a filter on the command line, or one that failed, has no time; its rows
    // are dropped instead of being shown with a false ratio.
    if (p == c.ns.end() || q == c.ns.end()) continue;
    const double ratio = p->second / q->second;
    std::string goal = "-", met;
    if (g.limit > 0) {
      char b[16];
      std::snprintf(b, sizeof b, "<= %.1fx", g.limit);
      goal = b;
      // The unrounded ratio decides, so 1.304 against 1.3 prints as 1.30x and still counts as
      // missed.
      met = ratio <= g.limit ? "met" : "MISSED";
    }
    // Shows the part after the slash: "fill_full/memset" becomes "memset". Every peer in GOALS
    // must contain a slash, since strchr returns null without one.
    const char* peer_name = std::strchr(g.peer, '/') + 1;
    std::printf("| %s | %s | %s | %s | %.2fx | %s | %s |\n", g.name, nice(p->second).c_str(),
                peer_name, nice(q->second).c_str(), ratio, goal.c_str(), met.c_str());
  }
  for (const auto& [name, a] : c.allocs)
    std::printf("\n%s: %.2f heap allocations per call\n", name.c_str(), a);
  std::printf("keyed full-screen image: %.1f %% key colour\n", 100 * data().key_share);
}

}  // namespace

int main(int argc, char** argv) {
  // Short runs, repeated: the median of five resists a busy machine. Options
  // given on the command line come later and win.
  std::vector<char*> args = {argv[0], const_cast<char*>("--benchmark_min_time=0.1"),
                             const_cast<char*>("--benchmark_repetitions=5"),
                             const_cast<char*>("--benchmark_report_aggregates_only=true")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  // Takes the options it recognises out of the list and lowers count accordingly.
  benchmark::Initialize(&count, args.data());
  platform::install_machine(std::make_unique<platform::HeadlessBackend>(0));
  gfx::reset_graphics_state();
  gfx::enter_graphics_mode();
  services::init_main_font();
  services::load_screen(assets::ScreenId::MENU);  // from algo.res in the working folder
  load_data();
  make_sdl();
  // Ten rounds of every exercise, played through.
  {
    std::ifstream in(ALGO_PLAYS);
    // The parentheses around the first iterator keep this from being read as a function
    // declaration; the empty braces are the end-of-stream iterator.
    const std::string one((std::istreambuf_iterator<char>(in)), {});
    play_script = "bench-plays.keys";
    // The enclosing block closes the stream, and so flushes the file, before a child process opens
    // it.
    std::ofstream out(play_script);
    for (int i = 0; i < 10; ++i) out << one << "\n";
    out << "Esc\n";
  }
  // 200 000 keys in the menu, each moving the bar (two rows redrawn, five trace lines).
  {
    dense_script = "bench-dense.keys";
    std::ofstream out(dense_script);
    for (int i = 0; i < 200'000; ++i) out << "Down\n";
    out << "Esc\n";
  }
  register_cases();
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  print_ratios(collector);
  benchmark::Shutdown();
  return 0;
}
