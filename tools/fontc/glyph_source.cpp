/*
 * Turns the text of a glyph source into a table of optional glyphs indexed by CP866 code, one
 * entry per line. The first token of a line becomes the code, and what follows is either a "="
 * link to another glyph or an advance with strokes. The first bad line ends the parse, and entries
 * stored before it stay in the output. Bounds and the targets of links are not checked here, so
 * the table has to pass validate() before a font is built from it.
 */
#include "glyph_source.h"

#include <cctype>
#include <charconv>
#include <sstream>

#include "text/cp866.h"

namespace fontc {
namespace {

// The whole string has to be the number: "12a" stops short of the end and fails, as do an empty
// string, a leading "+" or blank, and a value too big for int. A leading minus is accepted.
bool parse_int(const std::string& s, int& value, int base = 10) {
  if (s.empty()) return false;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(first, last, value, base);
  return ec == std::errc() && ptr == last;
}

std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Splits at the first comma, so "3,-2" gives x 3 and y -2, while "1,2,3" fails because "2,3" is no
// integer.
bool parse_point(const std::string& token, Point& p) {
  const auto comma = token.find(',');
  if (comma == std::string::npos) return false;
  return parse_int(token.substr(0, comma), p.x) && parse_int(token.substr(comma + 1), p.y);
}

// "x,y x,y | x,y" into polylines.
bool parse_strokes(const std::string& text, std::vector<Polyline>& strokes, std::string& why) {
  std::stringstream parts(text);
  std::string part;
  // A leading or doubled bar yields an empty part, which is refused below; a bar that ends the
  // text yields no further part.
  while (std::getline(parts, part, '|')) {
    std::stringstream points(part);
    std::string token;
    Polyline line;
    while (points >> token) {
      Point p;
      if (!parse_point(token, p)) {
        why = "bad point \"" + token + "\" (expected x,y)";
        return false;
      }
      line.push_back(p);
    }
    // Code that draws or encodes a stroke reads its first point unchecked, so an empty one must
    // not get through.
    if (line.empty()) {
      why = "empty stroke between \"|\"";
      return false;
    }
    strokes.push_back(std::move(line));
  }
  return true;
}

// The CP866 byte of a code point, counting the symbols that the text screen
// shows for the control codes and for 7Fh.
int cp866_code(char32_t cp) {
  // Control characters 1 to 1Fh are not taken as themselves: those codes are reached through the
  // symbols in the table, whose index is the code.
  if (const int b = cp866::from_unicode(cp); b >= 0 && (cp >= 0x20 || cp == 0)) return b;
  for (std::size_t i = 1; i < cp866::LOW_SYMBOLS.size(); ++i)
    if (cp866::LOW_SYMBOLS[i] == cp) return static_cast<int>(i);
  return cp == 0x2302 ? 0x7F : -1;
}

}  // namespace

int parse_glyph_name(const std::string& token) {
  // A bare "0x" or "U+" is too short for a number and falls through to the character case, which
  // refuses it as more than one character.
  if (token.size() > 2 && (token.rfind("0x", 0) == 0 || token.rfind("0X", 0) == 0)) {
    int code = 0;
    return parse_int(token.substr(2), code, 16) && code >= 0 && code <= 255 ? code : -1;
  }
  if (token.size() > 2 && (token.rfind("U+", 0) == 0 || token.rfind("u+", 0) == 0)) {
    int cp = 0;
    if (!parse_int(token.substr(2), cp, 16) || cp < 0) return -1;
    return cp866_code(static_cast<char32_t>(cp));
  }
  std::size_t i = 0;
  const char32_t cp = cp866::next_utf8(token, i);
  // The token must be exactly one character: bytes left over after the first one make it invalid.
  if (i != token.size() || cp == 0xFFFD) return -1;
  return cp866_code(cp);
}

bool parse_glyph_source(const std::string& text, GlyphSource& out, SourceError& error) {
  std::stringstream lines(text);
  std::string raw;
  int line_no = 0;
  auto fail = [&](std::string message) {
    error = {line_no, std::move(message)};
    return false;
  };
  while (std::getline(lines, raw)) {
    ++line_no;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = trim(raw);
    // A leading '#' makes the whole line a comment, so the glyph for '#' itself has to be named
    // 0x23 or U+0023.
    if (line.empty() || line[0] == '#') continue;

    // First token: the glyph's name; a '#' after it starts a comment.
    const auto name_end = line.find_first_of(" \t");
    const std::string name = line.substr(0, name_end);
    std::string rest = name_end == std::string::npos ? "" : line.substr(name_end);
    if (const auto hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
    rest = trim(rest);

    Glyph g;
    g.line = line_no;
    g.code = parse_glyph_name(name);
    if (g.code < 0) return fail("\"" + name + "\" names no CP866 character");
    // Duplicates are found by code, not by spelling: "A" and "0x41" collide.
    if (out.glyphs[g.code])
      return fail("\"" + name + "\" is defined twice (first on line " +
                  std::to_string(out.glyphs[g.code]->line) + ")");

    // A link entry keeps advance 0 and no strokes. Its target may stand further down, so whether
    // it exists is left to validate().
    if (!rest.empty() && rest[0] == '=') {
      const std::string other = trim(rest.substr(1));
      g.same_as = parse_glyph_name(other);
      if (g.same_as < 0) return fail("\"" + other + "\" names no CP866 character");
      if (g.same_as == g.code) return fail("a glyph cannot be the same as itself");
      out.glyphs[g.code] = std::move(g);
      continue;
    }

    const auto adv_end = rest.find_first_of(" \t");
    const std::string advance = rest.substr(0, adv_end);
    if (!parse_int(advance, g.advance))
      return fail("expected the advance after \"" + name + "\", found \"" + advance + "\"");
    // An advance alone is a complete entry: a blank glyph that only moves the pen.
    if (adv_end != std::string::npos) {
      std::string why;
      if (!parse_strokes(rest.substr(adv_end), g.strokes, why)) return fail(why);
    }
    out.glyphs[g.code] = std::move(g);
  }
  return true;
}

}  // namespace fontc
