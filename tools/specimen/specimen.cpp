// The font's specimen sheet: every glyph at scale 1 and 2 with its code, and
// every text of the program on its screen, drawn by the real text engine.
//   fontspec OUT.png [--res algo.res] [--zoom N] [--pages DIR]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "assets/main_font.h"
#include "assets/palette.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "program_texts.h"
#include "replay/png.h"
#include "support/testing.h"
#include "text/cp866.h"

namespace {

constexpr int W = gfx::SCREEN_WIDTH, H = gfx::SCREEN_HEIGHT;
constexpr int CAPTION = 12;  // the strip above each page that names it
constexpr int PAGE_H = H + CAPTION;

// The pixels are palette indices, row by row: first the caption strip, then the screen's own rows.
struct Page {
  std::string name;
  std::vector<std::uint8_t> pixels;  // W x PAGE_H
};

// Handle of the registered font. main sets it before the first page is built, and text() depends
// on it.
std::int16_t font = 0;

// Sets style, alignment and colour on each call, because they are state of the graphics library
// and would otherwise carry over from whatever was drawn before.
void text(int x, int y, std::string_view s, std::uint8_t color, std::uint16_t size = 4,
          std::uint8_t h = 0, std::uint8_t v = 0) {
  gfx::set_text_style(font, 0, size);
  gfx::set_text_align(h, v);
  gfx::set_color(color);
  gfx::draw_text_at(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), s);
}

Page take_page(const std::string& name) {
  // The screen is copied before the caption is drawn, since the caption overwrites the top rows of
  // that same screen. After this call the screen no longer shows the page, so each page starts by
  // painting the screen anew.
  Page page{name, std::vector<std::uint8_t>(static_cast<std::size_t>(W * PAGE_H), 0)};
  std::memcpy(page.pixels.data() + W * CAPTION, gfx::screen_base(),
              static_cast<std::size_t>(W * H));
  // The caption is drawn on a clean screen and copied into the strip.
  gfx::set_color(0);
  gfx::fill_rect(0, 0, W - 1, CAPTION - 1);
  std::string caption;
  cp866::from_utf8(name, caption);
  text(2, 9, caption, 14);
  std::memcpy(page.pixels.data(), gfx::screen_base(), static_cast<std::size_t>(W * CAPTION));
  return page;
}

void clear(std::uint8_t color) {
  gfx::set_color(color);
  gfx::fill_rect(0, 0, W - 1, H - 1);
}

// 48 glyphs a page: cells of 40 x 32 with the code, the glyph at scale 1 and,
// over guide lines for the baseline, x-height and cap height, at scale 2.
std::vector<Page> glyph_pages() {
  std::vector<Page> pages;
  constexpr int FIRST = 23, LAST = 254, PER_PAGE = 48;
  // Codes 23 to 254 are 232 glyphs and make five pages; the last one starts at 215 and holds 40.
  for (int first = FIRST; first <= LAST; first += PER_PAGE) {
    clear(0);
    for (int code = first; code <= std::min(LAST, first + PER_PAGE - 1); ++code) {
      // Eight cells to a row. Code 33 on the first page has i = 10, which is column 2 of row 1, so
      // its cell starts at x 80, y 32.
      const int i = code - first, cx = (i % 8) * 40, cy = (i / 8) * 32;
      // No code exceeds 254, so two hex digits and the terminator fit.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", code);
      text(cx + 1, cy + 8, hex, 8);
      const std::string glyph(1, static_cast<char>(code));
      text(cx + 28, cy + 10, glyph, 15);
      const int base = cy + 27, gx = cx + 4;
      gfx::set_color(16);
      for (int y : {0, 4, 6}) gfx::draw_line(gx - 2, base - 2 * y, gx + 19, base - 2 * y);
      text(gx, base, glyph, 15, 8);
    }
    char name[64];
    std::snprintf(name, sizeof name, "glyphs %02X..%02X", first,
                  std::min(LAST, first + PER_PAGE - 1));
    pages.push_back(take_page(name));
  }
  return pages;
}

// Running text for spacing: pangrams at scale 1 on the program's backgrounds, and at scale 2.
Page running_text_page() {
  clear(0);
  const char* lines[] = {"Съешь же ещё этих мягких французских булок, да выпей чаю.",
                         "ШИРОКАЯ ЭЛЕКТРИФИКАЦИЯ ЮЖНЫХ ГУБЕРНИЙ ДАСТ МОЩНЫЙ ТОЛЧОК",
                         "подъём сельского хозяйства. 0123456789 +-*/= (№ 5)",
                         "и й н п л  ш щ  ь ъ ы  з э  е ё  б в  е e  дисплeя",
                         "The quick brown fox jumps over the lazy dog!? @#$%&"};
  // backs and fores run parallel to lines: entry i gives the band colour and the text colour of
  // line i.
  const std::uint8_t backs[] = {0, 197, 14, 1, 120};
  const std::uint8_t fores[] = {15, 15, 1, 15, 15};
  int y = 0;
  for (int i = 0; i < 5; ++i) {
    gfx::set_color(backs[i]);
    gfx::fill_rect(0, y, W - 1, y + 11);
    std::string s;
    cp866::from_utf8(lines[i], s);
    text(3, y + 9, s, fores[i]);
    y += 12;
  }
  const char* big[] = {"Алгоритмы. Часть 1", "Щука, ёж и съёмка.", "дисплeя 70 см: 128"};
  for (const char* b : big) {
    std::string s;
    cp866::from_utf8(b, s);
    text(3, y + 17, s, 15, 8);
    y += 22;
  }
  // Both scales on the same line, to compare weights.
  std::string s;
  cp866::from_utf8("Размер 10: ВЫВОД 100-49*2", s);
  text(3, y + 17, s, 14, 10);
  return take_page("running text at scale 1 and 2");
}

bool load_picture(const std::string& res, int picture) {
  std::ifstream in(res, std::ios::binary);
  if (!in) return false;
  // Pictures lie one after another as raw screens of one byte per pixel; for a 320 by 200 screen,
  // picture 3 starts at byte 192000.
  in.seekg(static_cast<std::streamoff>(picture) * W * H);
  // Reading into a buffer first leaves the screen untouched when the file is too short.
  std::vector<char> bytes(static_cast<std::size_t>(W * H));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in) return false;
  std::memcpy(gfx::screen_base(), bytes.data(), bytes.size());
  return true;
}

Page screen_page(const specimen::ScreenTexts& screen, const std::string& res) {
  // A screen without a picture, or one whose picture cannot be read, is drawn on colour 0, so the
  // sheet can be made without the resource file.
  if (screen.picture < 0 || !load_picture(res, screen.picture)) clear(0);
  for (const auto& b : screen.backdrops) {
    if (b.image != nullptr) {
      gfx::blit_image(static_cast<std::uint16_t>(b.rect.x1), static_cast<std::uint16_t>(b.rect.y1),
                      *b.image, b.key);
    } else {
      gfx::set_color(b.color);
      gfx::fill_rect(b.rect.x1, b.rect.y1, b.rect.x2, b.rect.y2);
    }
  }
  for (const auto& t : screen.texts)
    if (t.shown) text(t.x, t.y, t.text, t.color, t.size, t.align_h, t.align_v);
  return take_page(screen.name);
}

void write_png(const std::filesystem::path& path, int width, int height,
               const std::vector<std::uint8_t>& pixels) {
  // The pixels go out as palette indices. The span has a fixed extent of 768 bytes, which is 256
  // entries of three.
  const auto png = replay::encode_indexed_png(
      width, height, pixels, std::span<const std::uint8_t, 768>(assets::FIXED_PALETTE));
  if (!replay::write_file(path, png)) std::cerr << path.string() << ": cannot write\n";
}

// Repeats each pixel zoom times in both directions without blending, so palette indices stay
// valid. At zoom 2 the output pixel 5, 3 comes from source pixel 2, 1.
std::vector<std::uint8_t> zoomed(const std::vector<std::uint8_t>& src, int width, int height,
                                 int zoom) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width * zoom * height * zoom));
  for (int y = 0; y < height * zoom; ++y)
    for (int x = 0; x < width * zoom; ++x)
      out[static_cast<std::size_t>(y * width * zoom + x)] =
          src[static_cast<std::size_t>((y / zoom) * width + x / zoom)];
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, res = "algo.res", pages_dir;
  int zoom = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option whose value is missing matches none of these branches and ends in the usage
    // message, as does a second output name. A zoom that is not a number is read as 0 and clamped
    // to 1.
    if (a == "--res" && i + 1 < argc)
      res = argv[++i];
    else if (a == "--zoom" && i + 1 < argc)
      zoom = std::clamp(std::atoi(argv[++i]), 1, 8);
    else if (a == "--pages" && i + 1 < argc)
      pages_dir = argv[++i];
    else if (out.empty() && a[0] != '-')
      out = a;
    else {
      std::cerr << "usage: fontspec OUT.png [--res algo.res] [--zoom N] [--pages DIR]\n";
      return 2;
    }
  }
  if (out.empty()) out = "font_specimen.png";

  platform::testkit::start_headless_for_tests();
  gfx::enter_graphics_mode();
  font = gfx::register_font(assets::MAIN_FONT_DATA);
  if (font <= 0) {
    std::cerr << "the built-in font does not register (" << font << ")\n";
    return 1;
  }

  std::vector<Page> pages = glyph_pages();
  pages.push_back(running_text_page());
  for (const auto& screen : specimen::program_screens()) pages.push_back(screen_page(screen, res));

  // Two pages side by side, a 4-pixel gutter in grey between them.
  constexpr int COLS = 2, GAP = 4;
  // Rounds up, so an odd number of pages still gets its last row: 7 pages need 4 rows.
  const int rows = static_cast<int>((pages.size() + COLS - 1) / COLS);
  const int sheet_w = COLS * W + (COLS - 1) * GAP, sheet_h = rows * PAGE_H + (rows - 1) * GAP;
  // The sheet starts out filled with colour 8, which stays visible in the gutters and in the place
  // beside an odd last page.
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheet_w * sheet_h), 8);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // Pages fill the sheet row by row. With a 320 by 200 screen, p = 3 goes to column 1 of row 1,
    // at x 324, y 216.
    const int ox = static_cast<int>(p % COLS) * (W + GAP),
              oy = static_cast<int>(p / COLS) * (PAGE_H + GAP);
    for (int y = 0; y < PAGE_H; ++y)
      std::memcpy(sheet.data() + (oy + y) * sheet_w + ox, pages[p].pixels.data() + y * W, W);
  }
  write_png(out, sheet_w * zoom, sheet_h * zoom, zoomed(sheet, sheet_w, sheet_h, zoom));

  if (!pages_dir.empty()) {
    std::filesystem::create_directories(pages_dir);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      char name[32];
      // File names count from 1 in sheet order, starting with 01.png; the modulo bounds the number
      // to two digits.
      std::snprintf(name, sizeof name, "%02u.png", static_cast<unsigned>(p + 1) % 100u);
      write_png(std::filesystem::path(pages_dir) / name, W * zoom, PAGE_H * zoom,
                zoomed(pages[p].pixels, W, PAGE_H, zoom));
    }
  }
  std::cout << "wrote " << out << " (" << pages.size() << " pages)\n";
  return 0;
}
