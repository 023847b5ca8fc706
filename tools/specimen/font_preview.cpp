// font_preview: a quick look at glyphs in a terminal. Each glyph is drawn at
// scale 1 with the graphics library's own line walk (gfx::draw_line) into the
// frame buffer and printed as text, '#' for a lit pixel, the baseline marked.
//   font_preview GLYPHS [TEXT]    the glyphs of TEXT (UTF-8), or of every code
#include <algorithm>
#include <iostream>
#include <string>

#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "text/cp866.h"
#include "tools/fontc/glyph_source.h"
#include "tools/fontc/load.h"
#include "tools/fontc/validate.h"

namespace {

using namespace fontc;

constexpr int ROWS = MAX_Y - MIN_Y + 1;
constexpr std::uint16_t INK = 1;

const Glyph* resolve(const GlyphSource& source, int code) {
  const auto& g = source.glyphs[code];
  if (!g) return nullptr;
  if (g->same_as >= 0 && source.glyphs[g->same_as]) return &*source.glyphs[g->same_as];
  return &*g;
}

// Screen row of glyph row y: MAX_Y on the top row.
int screen_row(int y) { return MAX_Y - y; }

// The glyphs of the CP866 text side by side, as the engine would place them.
std::string preview_text(const GlyphSource& source, const std::string& cp866_text) {
  int width = 0;
  for (unsigned char c : cp866_text)
    if (const Glyph* g = resolve(source, c)) width += g->advance;

  // Drawn on the screen with the library's own line walk, then read back.
  std::fill(gfx::screen_base(), gfx::screen_base() + gfx::SCREEN_WIDTH * ROWS, std::uint8_t{0});
  gfx::set_color(INK);
  int pen = 0;
  for (unsigned char c : cp866_text) {
    const Glyph* g = resolve(source, c);
    if (!g) continue;
    for (const auto& stroke : g->strokes) {
      Point last = stroke[0];
      for (const auto& p : stroke) {
        gfx::draw_line(pen + last.x, screen_row(last.y), pen + p.x, screen_row(p.y));
        last = p;
      }
    }
    pen += g->advance;
  }

  // Columns past the screen's right edge stay empty.
  const int columns = width + 1;
  std::string out;
  for (int row = 0; row < ROWS; ++row) {
    const int y = MAX_Y - row;
    std::string label = std::to_string(y);
    label.insert(0, 3 - label.size(), ' ');
    std::string line(static_cast<std::size_t>(columns), '.');
    for (int x = 0; x < std::min(columns, gfx::SCREEN_WIDTH); ++x)
      if (gfx::screen_base()[row * gfx::SCREEN_WIDTH + x] == INK)
        line[static_cast<std::size_t>(x)] = '#';
    out += label + (y == 0 ? " >" : "  ") + line + "\n";
  }
  out += "width " + std::to_string(width) + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: font_preview GLYPHS [TEXT]\n";
    return 2;
  }
  fontc::GlyphSource source;
  if (!fontc::load_glyph_file(argv[1], source)) return 1;
  std::string text;
  if (argc == 3) {
    if (!cp866::from_utf8(argv[2], text)) {
      std::cerr << "the text has characters outside CP866\n";
      return 1;
    }
  } else {
    for (int c = fontc::FIRST_CODE; c <= fontc::LAST_CODE; ++c) text += static_cast<char>(c);
  }
  // Long texts in pieces that fit a terminal.
  for (std::size_t i = 0; i < text.size(); i += 16)
    std::cout << preview_text(source, text.substr(i, 16));
  return 0;
}
