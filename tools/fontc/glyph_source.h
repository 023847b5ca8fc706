// The readable glyph source of the stroked font: one entry per glyph,
// strokes as polylines on the pixel grid of scale 1.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace fontc {

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// A polyline: the pen moves to the first point and draws to each next one.
// A single point is a dot (a move and a draw to the same point).
using Polyline = std::vector<Point>;

struct Glyph {
  int code = -1;    // CP866 byte
  int line = 0;     // source line of the entry
  int advance = 0;  // pen advance at scale 1
  std::vector<Polyline> strokes;
  int same_as = -1;  // code of the glyph whose shape this one shares, or -1
};

struct GlyphSource {
  std::array<std::optional<Glyph>, 256> glyphs{};
};

struct SourceError {
  int line = 0;
  std::string message;
};

// Parses the whole source text. On the first error returns false and fills
// error; the caller prefixes the file name.
bool parse_glyph_source(const std::string& text, GlyphSource& out, SourceError& error);

// The CP866 code named by an entry's first token: the character itself in
// UTF-8, U+XXXX, or 0xNN. -1 when the token names no CP866 byte.
int parse_glyph_name(const std::string& token);

}  // namespace fontc
