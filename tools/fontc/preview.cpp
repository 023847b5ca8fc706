/*
 * Draws CP866 text as rows of characters. The advances are summed to size a canvas, each glyph's
 * strokes are plotted from a running pen, and the rows are printed top first with their y labels.
 * Codes without a glyph are skipped in both passes, so the width and the pen agree.
 */
#include "preview.h"

#include <cstdlib>
#include <vector>

#include "validate.h"

namespace fontc {
namespace {

constexpr int ROWS = MAX_Y - MIN_Y + 1;

// Row 0 holds MAX_Y, since y grows upwards: y 8 lands in row 0 and y -2 in row 10. Points off the
// canvas are dropped.
struct Canvas {
  int width;
  std::vector<std::string> rows;
  explicit Canvas(int w) : width(w), rows(ROWS, std::string(static_cast<std::size_t>(w), '.')) {}
  void plot(int x, int y) {
    if (x >= 0 && x < width && y >= MIN_Y && y <= MAX_Y)
      rows[static_cast<std::size_t>(MAX_Y - y)][static_cast<std::size_t>(x)] = '#';
  }
  // The same integer line walk the screen library uses: both ends included.
  void line(Point a, Point b) {
    // dy is kept negative so one error term serves both axes. From 0,0 to 2,1 the walk lights 0,0,
    // then 1,1, then 2,1.
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      plot(a.x, a.y);
      if (a == b) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        a.x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        a.y += sy;
      }
    }
  }
};

// Follows one link only, which is enough because validate() refuses a copy of a copy.
const Glyph* resolve(const GlyphSource& source, int code) {
  const auto& g = source.glyphs[code];
  if (!g) return nullptr;
  if (g->same_as >= 0 && source.glyphs[g->same_as]) return &*source.glyphs[g->same_as];
  return &*g;
}

}  // namespace

std::string preview_text(const GlyphSource& source, const std::string& cp866_text) {
  int width = 0;
  for (unsigned char c : cp866_text)
    if (const Glyph* g = resolve(source, c)) width += g->advance;
  // The extra column shows a point whose x equals the last glyph's advance.
  Canvas canvas(width + 1);
  int pen = 0;
  for (unsigned char c : cp866_text) {
    const Glyph* g = resolve(source, c);
    if (!g) continue;
    for (const auto& stroke : g->strokes) {
      Point last{pen + stroke[0].x, stroke[0].y};
      canvas.plot(last.x, last.y);
      // Starts again at the first point, which is harmless: that line has equal ends and lights
      // one pixel.
      for (const auto& p : stroke) {
        const Point next{pen + p.x, p.y};
        canvas.line(last, next);
        last = next;
      }
    }
    pen += g->advance;
  }
  std::string out;
  for (int i = 0; i < ROWS; ++i) {
    const int y = MAX_Y - i;
    std::string label = std::to_string(y);
    label.insert(0, 3 - label.size(), ' ');
    out += label + (y == 0 ? " >" : "  ") + canvas.rows[static_cast<std::size_t>(i)] + "\n";
  }
  out += "width " + std::to_string(width) + "\n";
  return out;
}

}  // namespace fontc
