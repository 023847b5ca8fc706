/*
 * Turns the palette text into 768 colour components and a list of errors. read_palette_source
 * feeds the lines one by one to a Compiler, which checks each, stores its entries and remembers
 * where they were defined. finish then looks for gaps, so it has to run after the last line. A bad
 * line does not stop the reading, and one pass can report several mistakes; the colours are meant
 * for use only when the list is empty.
 */
#include "palette_source.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace tools {

namespace {

// Six digits at most keep the value within 999999, which fits a long of 32 bits. A sign is refused
// like any other non-digit, so the range checks below need to test only the upper end.
std::optional<long> parse_int(const std::string& word) {
  if (word.empty() || word.size() > 6) return std::nullopt;
  long value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

struct Compiler {
  std::string file;
  std::array<int, 768> rgb{};
  // Zero can mark a free entry because read_palette_source numbers lines from 1.
  std::array<int, 256> defined_on{};  // line of the definition, 0 = not yet
  std::vector<std::string> errors;

  void fail(int line, const std::string& what) {
    errors.push_back(file + ":" + std::to_string(line) + ": error: " + what);
  }

  // Stops at the first bad word, with the numbers before it already in out, so the caller must
  // give up on false.
  bool numbers(int line, const std::vector<std::string>& words, std::size_t from,
               std::vector<long>& out) {
    for (std::size_t i = from; i < words.size(); ++i) {
      auto v = parse_int(words[i]);
      if (!v) {
        fail(line, "not a number: '" + words[i] + "'");
        return false;
      }
      out.push_back(*v);
    }
    return true;
  }

  bool check_index(int line, long index) {
    if (index > 255) {
      fail(line, "entry " + std::to_string(index) + " is outside 0..255");
      return false;
    }
    return true;
  }

  bool check_colour(int line, const long* c) {
    for (int i = 0; i < 3; ++i) {
      if (c[i] > 63) {
        fail(line, "colour component " + std::to_string(c[i]) + " is outside 0..63");
        return false;
      }
    }
    return true;
  }

  // The first definition wins; a later one is reported with the line of the first. index must have
  // passed check_index, as it is used unchecked here.
  void define(int line, long index, int r, int g, int b) {
    auto i = static_cast<std::size_t>(index);
    if (defined_on[i] != 0) {
      fail(line, "entry " + std::to_string(index) + " already defined on line " +
                     std::to_string(defined_on[i]));
      return;
    }
    defined_on[i] = line;
    rgb[i * 3] = r;
    rgb[i * 3 + 1] = g;
    rgb[i * 3 + 2] = b;
  }

  void line(int number, std::string text) {
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return;

    std::vector<long> v;
    if (words[0] == "ramp") {
      if (words.size() != 9) {
        fail(number, "a ramp needs: ramp A B r g b r g b");
        return;
      }
      // Eight numbers follow the keyword: v[0] and v[1] are the entries, v[2..4] the first colour
      // and v[5..7] the second.
      if (!numbers(number, words, 1, v)) return;
      if (!check_index(number, v[0]) || !check_index(number, v[1])) return;
      // This also keeps steps at 1 or more, so the division below never meets zero.
      if (v[0] >= v[1]) {
        fail(number, "a ramp needs A < B");
        return;
      }
      if (!check_colour(number, &v[2]) || !check_colour(number, &v[5])) return;
      const long steps = v[1] - v[0];
      // Both ends are included. For "ramp 10 14 0 0 0 63 63 63" steps is 4, and entries 10 to 14
      // get 0, 16, 32, 47 and 63: 15.75 rounds to 16, and 31.5 rounds away from zero to 32.
      for (long k = 0; k <= steps; ++k) {
        int c[3];
        for (int j = 0; j < 3; ++j) {
          double from = static_cast<double>(v[2 + j]);
          double to = static_cast<double>(v[5 + j]);
          c[j] = static_cast<int>(std::lround(from + (to - from) * static_cast<double>(k) /
                                                         static_cast<double>(steps)));
        }
        define(number, v[0] + k, c[0], c[1], c[2]);
      }
      return;
    }
    if (words.size() != 4) {
      fail(number, "an entry needs: N r g b");
      return;
    }
    if (!numbers(number, words, 0, v)) return;
    if (!check_index(number, v[0]) || !check_colour(number, &v[1])) return;
    define(number, v[0], static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
  }

  void finish(int last_line) {
    std::string missing;
    // Joins neighbouring gaps into ranges: with 3, 7, 8 and 9 undefined the text is "3, 7..9".
    // Stopping j at 255 keeps the look at j + 1 inside the array.
    for (int i = 0; i < 256;) {
      if (defined_on[static_cast<std::size_t>(i)] != 0) {
        ++i;
        continue;
      }
      int j = i;
      while (j < 255 && defined_on[static_cast<std::size_t>(j + 1)] == 0) ++j;
      missing += (missing.empty() ? "" : ", ") + std::to_string(i);
      if (j > i) missing += ".." + std::to_string(j);
      i = j + 1;
    }
    if (!missing.empty()) fail(last_line, "entries never defined: " + missing);
  }
};

}  // namespace

PaletteSource read_palette_source(const std::string& path) {
  Compiler c;
  c.file = path;
  std::ifstream in(path);
  if (!in) {
    c.errors.push_back(path + ": error: cannot open");
    return {{}, c.errors};
  }
  int number = 0;
  for (std::string text; std::getline(in, text);) c.line(++number, text);
  c.finish(number);
  PaletteSource out;
  // The cast loses nothing, since define receives only components checked or interpolated within
  // 0..63.
  for (std::size_t i = 0; i < out.rgb.size(); ++i) out.rgb[i] = static_cast<std::uint8_t>(c.rgb[i]);
  out.errors = c.errors;
  return out;
}

}  // namespace tools
