/*
 * Collects every problem in a parsed source instead of stopping at the first. One pass over all
 * 256 codes checks presence, links and bounds; a second compares the glyphs that own their strokes
 * pair by pair. The result is sorted by source line.
 */
#include "validate.h"

#include <algorithm>

namespace fontc {
namespace {

std::string code_name(int code) {
  static const char* hex = "0123456789ABCDEF";
  std::string s = "0x";
  s += hex[(code >> 4) & 15];
  s += hex[code & 15];
  return s;
}

}  // namespace

std::vector<SourceError> validate(const GlyphSource& source) {
  std::vector<SourceError> errors;
  auto report = [&](int line, std::string message) {
    errors.push_back({line, std::move(message)});
  };

  for (int code = 0; code < 256; ++code) {
    const auto& g = source.glyphs[code];
    const bool wanted = code >= FIRST_CODE && code <= LAST_CODE;
    if (!g) {
      if (wanted) report(0, "no glyph for " + code_name(code));
      continue;
    }
    if (!wanted) {
      report(g->line, code_name(code) + " is outside the font's range");
      continue;
    }
    // Links may be only one deep, because the font builder and the preview follow a single step. A
    // copy's own advance is unused, so its bounds are not checked.
    if (g->same_as >= 0) {
      const auto& other = source.glyphs[g->same_as];
      if (!other)
        report(g->line, "same as " + code_name(g->same_as) + ", which has no entry");
      else if (other->same_as >= 0)
        report(g->line, "same as " + code_name(g->same_as) + ", which is itself a copy");
      continue;
    }
    if (g->advance < MIN_X || g->advance > MAX_X)
      report(g->line,
             "advance " + std::to_string(g->advance) + " outside 0.." + std::to_string(MAX_X));
    for (const auto& stroke : g->strokes)
      for (const auto& p : stroke)
        if (p.x < MIN_X || p.x > MAX_X || p.y < MIN_Y || p.y > MAX_Y)
          report(g->line, "point " + std::to_string(p.x) + "," + std::to_string(p.y) +
                              " outside x 0..9, y -2..8");
  }

  // A shape drawn twice under two names is most likely a copy-paste slip.
  for (int a = FIRST_CODE; a <= LAST_CODE; ++a) {
    const auto& ga = source.glyphs[a];
    if (!ga || ga->same_as >= 0) continue;
    // Starting after a tests each pair once and puts the report on the higher code. Three equal
    // shapes give three reports.
    for (int b = a + 1; b <= LAST_CODE; ++b) {
      const auto& gb = source.glyphs[b];
      if (!gb || gb->same_as >= 0) continue;
      if (ga->advance == gb->advance && ga->strokes == gb->strokes)
        report(gb->line, "same strokes as " + code_name(a) + " (line " + std::to_string(ga->line) +
                             "); write \"= <char>\" if the shapes are truly the same");
    }
  }

  // The stable sort keeps problems of the same line in the order found, so missing glyphs stay in
  // code order.
  std::stable_sort(errors.begin(), errors.end(),
                   [](const SourceError& x, const SourceError& y) { return x.line < y.line; });
  return errors;
}

}  // namespace fontc
