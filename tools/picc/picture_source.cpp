/*
 * Interprets picture descriptions straight onto a Canvas, without building a program first. load
 * splits a text into lines of words and pairs each block opener with its end; run then walks a
 * range of these lines, reads their words through Args and draws at once, calling itself for
 * repeat and use and going back through run_file for include. Shapes, glyphs and names live in the
 * Compiler and are shared by all files of one compile, so a definition must run before its use.
 * Problems are thrown as Failure, which the two entry points turn into a message and false.
 */
#include "picture_source.h"

#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace picc {

namespace {

struct Line {
  int number = 0;
  std::vector<std::string> words;
};

// block_end covers glyph blocks too, and its values are the indices of the end lines themselves: a
// shape at index 2 with two body lines gives block_end[2] = 5.
struct Source {
  std::string name;
  std::vector<Line> lines;
  std::map<std::size_t, std::size_t> block_end;  // line index of shape/repeat -> its end
};

// Holds positions, not a copy, so the Source must outlive every use of the shape.
struct ShapeDef {
  const Source* source;
  std::size_t begin, end;  // body lines [begin, end)
};

// Where a shape's commands land: shifted, and mirrored left to right.
struct Place {
  int ox = 0, oy = 0;
  bool flip = false;
  int x(int v) const { return flip ? ox - v : ox + v; }
  int y(int v) const { return oy + v; }
  // Offsets go through the outer place first, and two mirrors cancel out. Within a flipped place
  // at ox = 100, then(10, 0, false) starts at 90 and stays flipped, so v = 3 lands at 87.
  Place then(int dx, int dy, bool mirror) const { return {x(dx), y(dy), flip != mirror}; }
};

// box is in screen coordinates, already placed, and known to lie on the screen.
struct Check {
  std::string where;
  Box box;
  int colour;
};

// The message grows on the way up: each include or use that it passes appends a line saying where.
struct Failure {
  std::string message;
};

// Includes, uses and repeats share this one limit, which ends a file that includes itself or a
// shape that uses itself.
constexpr int MAX_DEPTH = 16;

class Compiler {
 public:
  explicit Compiler(Canvas& canvas) : canvas_(canvas) {}

  void run_file(const std::string& path, int depth) {
    // Only a regular file: a FIFO or a device would hang or fill the memory.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
      throw Failure{path + ": cannot open picture description"};
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Failure{path + ": cannot open picture description"};
    std::ostringstream text;
    text << file.rdbuf();
    run_text(text.str(), path, depth);
  }

  void run_text(const std::string& text, const std::string& name, int depth) {
    if (depth > MAX_DEPTH) throw Failure{name + ": includes nest too deep"};
    // Held by pointer and kept until the Compiler goes: includes add further sources while src is
    // in use, and a ShapeDef may be used after its file is done.
    sources_.push_back(std::make_unique<Source>(load(text, name)));
    const Source& src = *sources_.back();
    // checks_ works as a stack: an included file verifies and removes its own entries, leaving
    // those of the file around it.
    std::size_t first_check = checks_.size();
    // Place{} means an included file draws at its own coordinates, even if the include stands in a
    // shifted shape.
    run(src, 0, src.lines.size(), Place{}, depth);
    verify(first_check);
  }

 private:
  // A keep holds for the file that says it, once that file is drawn: a file
  // that includes a picture may still draw over it.
  void verify(std::size_t first_check) {
    for (std::size_t i = first_check; i < checks_.size(); ++i) {
      const Check& c = checks_[i];
      for (int y = c.box.y0; y <= c.box.y1; ++y)
        for (int x = c.box.x0; x <= c.box.x1; ++x)
          if (canvas_.at(x, y) != c.colour)
            throw Failure{c.where + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                          ") is " + std::to_string(canvas_.at(x, y)) + ", not " +
                          std::to_string(c.colour)};
    }
    checks_.resize(first_check);
  }

  static Source load(const std::string& text, const std::string& name) {
    Source src;
    src.name = name;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    std::vector<std::size_t> open;
    while (std::getline(in, raw)) {
      ++number;
      if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
      std::istringstream words(raw);
      Line line{number, {}};
      for (std::string w; words >> w;) line.words.push_back(w);
      // Every stored line thus has a words[0], which run reads without a check.
      if (line.words.empty()) continue;
      const std::string& cmd = line.words[0];
      if (cmd == "shape" || cmd == "repeat" || cmd == "glyph") {
        open.push_back(src.lines.size());
      } else if (cmd == "end") {
        if (open.empty())
          throw Failure{name + ":" + std::to_string(number) +
                        ": 'end' without 'shape' or 'repeat'"};
        src.block_end[open.back()] = src.lines.size();
        open.pop_back();
      }
      src.lines.push_back(std::move(line));
    }
    if (!open.empty()) {
      const Line& l = src.lines[open.back()];
      throw Failure{name + ":" + std::to_string(l.number) + ": '" + l.words[0] +
                    "' is never closed with 'end'"};
    }
    return src;
  }

  // Reads the words of one command in order.
  class Args {
   public:
    Args(const Compiler& c, const Source& s, const Line& l) : c_(c), s_(s), l_(l) {}

    [[noreturn]] void fail(const std::string& message) const {
      throw Failure{where() + ": " + message};
    }
    std::string where() const { return s_.name + ":" + std::to_string(l_.number); }
    bool more() const { return next_ < l_.words.size(); }
    std::size_t left() const { return l_.words.size() - next_; }

    const std::string& word(const char* what) {
      if (!more()) fail(std::string("'") + l_.words[0] + "' is missing " + what);
      return l_.words[next_++];
    }

    int number(const char* what) {
      const std::string& w = word(what);
      // Names are looked up first; since let demands a letter or underscore in front, a name
      // cannot hide a number.
      if (auto it = c_.names_.find(w); it != c_.names_.end()) return it->second;
      try {
        std::size_t used = 0;
        long v = std::stol(w, &used);
        // stol stops at the first character that is no digit, so "12px" leaves used at 2 of 4 and
        // is refused.
        if (used == w.size() && v > -100000 && v < 100000) return static_cast<int>(v);
      } catch (...) {
      }
      // Stands outside the try, or catch (...) would swallow the Failure.
      fail(std::string("expected a number for ") + what + ", got '" + w + "'");
    }

    int positive(const char* what) {
      int v = number(what);
      if (v < 1) fail(std::string(what) + " must be at least 1");
      return v;
    }

    // The canvas stores bytes, so a larger index would wrap. Ramps stay between their two ends and
    // need no check of their own.
    int colour(const char* what) {
      int v = number(what);
      if (v < 0 || v > 255) fail(std::string(what) + " must be a colour 0..255");
      return v;
    }

    // A first word other than down, across or mix is given back and read again as a colour, which
    // lets names work here too. Ramps may run downwards; 16 to 31 passes, 16 to 32 does not.
    Paint paint() {
      std::string w = word("a colour");
      Paint p;
      if (w == "down" || w == "across" || w == "mix") {
        p.kind = w == "down" ? Paint::Down : w == "across" ? Paint::Across : Paint::Mix;
        p.from = colour("the first colour");
        p.to = colour("the second colour");
        // The palette's families are runs of at most 16 entries; a longer
        // ramp would pass through unrelated colours.
        if (p.kind != Paint::Mix && std::abs(p.to - p.from) > 15)
          fail("a ramp spans at most 16 palette entries");
      } else {
        --next_;
        p.from = p.to = colour("the colour");
      }
      return p;
    }

    void back() { --next_; }

    // Called before drawing, so a line with surplus words draws nothing. Commands that read to the
    // end of their line have no need of it.
    void done() const {
      if (more()) fail("unexpected '" + l_.words[next_] + "' after '" + l_.words[0] + "'");
    }

   private:
    const Compiler& c_;
    const Source& s_;
    const Line& l_;
    std::size_t next_ = 1;
  };

  Box box(Args& a, const Place& at) {
    int x0 = at.x(a.number("x0")), y0 = at.y(a.number("y0"));
    int x1 = at.x(a.number("x1")), y1 = at.y(a.number("y1"));
    // A mirrored place turns left and right round: 2..5 at ox = 100 gives 98 and 95. The canvas
    // loops draw nothing for a box with x0 > x1.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return {x0, y0, x1, y1};
  }

  // Takes all words that are left, so the paint must be read before it.
  std::vector<Point> points(Args& a, const Place& at, std::size_t least) {
    if (a.left() % 2 != 0) a.fail("points come in pairs x y");
    if (a.left() / 2 < least) a.fail("needs at least " + std::to_string(least) + " points");
    std::vector<Point> pts;
    while (a.more()) {
      int x = at.x(a.number("x"));
      pts.push_back({x, at.y(a.number("y"))});
    }
    return pts;
  }

  // Runs lines [begin, end) at the given place. Names are resolved as a line runs, so a shape sees
  // the value a name has when it is used, not when it was defined.
  void run(const Source& src, std::size_t begin, std::size_t end, const Place& at, int depth) {
    for (std::size_t i = begin; i < end; ++i) {
      const Line& line = src.lines[i];
      const std::string& cmd = line.words[0];
      Args a(*this, src, line);
      if (cmd == "shape") {
        std::string name = a.word("a name");
        a.done();
        // Only the range is noted; the body is not looked at until used. A later shape of the same
        // name replaces this one.
        shapes_[name] = {&src, i + 1, src.block_end.at(i)};
        i = src.block_end.at(i);
      } else if (cmd == "glyph") {
        std::string ch = a.word("a character");
        a.done();
        if (utf8_chars(ch).size() != 1) a.fail("a glyph is named by one character");
        std::size_t stop = src.block_end.at(i);
        std::vector<std::string> rows;
        for (std::size_t k = i + 1; k < stop; ++k) {
          const Line& row = src.lines[k];
          Args r(*this, src, row);
          if (row.words.size() != 1 || row.words[0].find_first_not_of(".X") != std::string::npos)
            r.fail("a glyph row is one word of '.' and 'X'");
          if (!rows.empty() && row.words[0].size() != rows[0].size())
            r.fail("glyph rows differ in width");
          rows.push_back(row.words[0]);
        }
        // draw_text reads the first row of each glyph unchecked, so an empty one must not be
        // stored.
        if (rows.empty()) a.fail("glyph '" + ch + "' has no rows");
        glyphs_[ch] = std::move(rows);
        i = stop;
      } else if (cmd == "text") {
        bool centre = a.word("x") == "centre";
        // Without centre the word was already x and is read again as a number.
        if (!centre) a.back();
        int x = a.number("x"), y = a.number("y");
        int scale = a.positive("the scale");
        Paint p = a.paint();
        std::string words;
        while (a.more()) words += (words.empty() ? "" : " ") + a.word("text");
        if (words.empty()) a.fail("'text' needs something to write");
        draw_text(a, at, x, y, scale, centre, p, words);
      } else if (cmd == "repeat") {
        int count = a.positive("the count");
        int dx = a.number("dx"), dy = a.number("dy");
        a.done();
        std::size_t stop = src.block_end.at(i);
        if (depth >= MAX_DEPTH) a.fail("blocks nest too deep");
        // The first copy is not moved: a count of 3 with dx 10 draws at 0, 10 and 20, leftwards
        // within a mirrored place.
        for (int k = 0; k < count; ++k)
          run(src, i + 1, stop, at.then(k * dx, k * dy, false), depth + 1);
        i = stop;
      } else if (cmd == "end") {
        // closes a block already handled
      } else if (cmd == "let") {
        std::string name = a.word("a name");
        if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
          a.fail("a name starts with a letter");
        int v = a.number("the value");
        a.done();
        names_[name] = v;
      } else if (cmd == "include") {
        std::string file = a.word("a file name");
        a.done();
        // Relative to the directory of the file that holds this line.
        auto path = std::filesystem::path(src.name).parent_path() / file;
        if (depth >= MAX_DEPTH) a.fail("includes nest too deep");
        try {
          run_file(path.string(), depth + 1);
        } catch (const Failure& f) {
          throw Failure{f.message + "\n" + a.where() + ": included from here"};
        }
      } else if (cmd == "use") {
        std::string name = a.word("a shape name");
        int dx = a.number("x"), dy = a.number("y");
        bool mirror = false;
        if (a.more()) {
          if (a.word("'mirror'") != "mirror") a.fail("only 'mirror' may follow use NAME X Y");
          mirror = true;
        }
        a.done();
        auto it = shapes_.find(name);
        if (it == shapes_.end()) a.fail("no shape named '" + name + "'");
        if (depth >= MAX_DEPTH) a.fail("shapes nest too deep (a shape using itself?)");
        try {
          run(*it->second.source, it->second.begin, it->second.end, at.then(dx, dy, mirror),
              depth + 1);
        } catch (const Failure& f) {
          throw Failure{f.message + "\n" + a.where() + ": used from here"};
        }
      } else if (cmd == "fill") {
        Paint p = a.paint();
        a.done();
        // Ignores the place: a fill in a shifted shape still covers the whole screen.
        canvas_.rect({0, 0, WIDTH - 1, HEIGHT - 1}, p);
      } else if (cmd == "rect") {
        Box b = box(a, at);
        Paint p = a.paint();
        a.done();
        canvas_.rect(b, p);
      } else if (cmd == "frame") {
        Box b = box(a, at);
        int w = a.positive("the width");
        Paint p = a.paint();
        a.done();
        canvas_.frame(b, w, p);
      } else if (cmd == "round") {
        Box b = box(a, at);
        int r = a.number("the radius");
        Paint p = a.paint();
        a.done();
        canvas_.round_rect(b, r, p);
      } else if (cmd == "roundframe") {
        Box b = box(a, at);
        int r = a.number("the radius");
        int w = a.positive("the width");
        Paint p = a.paint();
        a.done();
        canvas_.round_frame(b, r, w, p);
      } else if (cmd == "disc" || cmd == "ring" || cmd == "ellipse" || cmd == "oval") {
        int cx = at.x(a.number("cx")), cy = at.y(a.number("cy"));
        bool round = cmd == "disc" || cmd == "ring";
        int rx = a.number(round ? "the radius" : "rx");
        int ry = round ? rx : a.number("ry");
        bool outline = cmd == "ring" || cmd == "oval";
        int w = outline ? a.positive("the width") : 0;
        Paint p = a.paint();
        a.done();
        if (outline)
          canvas_.ellipse_ring(cx, cy, rx, ry, w, p);
        else
          canvas_.ellipse(cx, cy, rx, ry, p);
      } else if (cmd == "poly") {
        Paint p = a.paint();
        canvas_.polygon(points(a, at, 3), p);
      } else if (cmd == "line") {
        int x0 = at.x(a.number("x0")), y0 = at.y(a.number("y0"));
        int x1 = at.x(a.number("x1")), y1 = at.y(a.number("y1"));
        int w = a.positive("the width");
        Paint p = a.paint();
        a.done();
        canvas_.line({x0, y0}, {x1, y1}, w, p);
      } else if (cmd == "path") {
        int w = a.positive("the width");
        Paint p = a.paint();
        auto pts = points(a, at, 2);
        // Each segment is a line with its own box, so a ramp starts anew on each.
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) canvas_.line(pts[k], pts[k + 1], w, p);
      } else if (cmd == "dots") {
        Box b = box(a, at);
        int dx = a.positive("dx"), dy = a.positive("dy");
        int shift = a.number("the shift");
        Paint p = a.paint();
        a.done();
        canvas_.dots(b, dx, dy, shift, p);
      } else if (cmd == "keep") {
        Box b = box(a, at);
        int c = a.colour("the colour");
        a.done();
        // verify reads the canvas without a range check of its own, so such a box is refused here.
        if (b.x0 < 0 || b.y0 < 0 || b.x1 >= WIDTH || b.y1 >= HEIGHT)
          a.fail("keep lies off the screen");
        checks_.push_back({a.where(), b, c});
      } else {
        a.fail("unknown command '" + cmd + "'");
      }
    }
  }

  // The lead byte tells the length: 0xC3 0xA9 is one character of two bytes. substr stops at the
  // end of the text if a sequence is cut short.
  static std::vector<std::string> utf8_chars(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
      std::size_t n = 1;
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c >= 0xF0) {
        n = 4;
      } else if (c >= 0xE0) {
        n = 3;
      } else if (c >= 0xC0) {
        n = 2;
      }
      out.push_back(s.substr(i, n));
      i += n;
    }
    return out;
  }

  // Glyph pixels become scale x scale squares, one blank column between
  // letters; a space is three columns wide. (x, y) is the top-left corner,
  // or the top centre with 'centre'.
  void draw_text(const Args& a, const Place& at, int x, int y, int scale, bool centre,
                 const Paint& p, const std::string& text) {
    const int space = 3;
    std::vector<const std::vector<std::string>*> letters;
    int width = 0, height = 0;
    for (const std::string& ch : utf8_chars(text)) {
      if (ch == " ") {
        letters.push_back(nullptr);
        width += space + 1;
        continue;
      }
      auto it = glyphs_.find(ch);
      if (it == glyphs_.end()) a.fail("no glyph for '" + ch + "'");
      letters.push_back(&it->second);
      width += static_cast<int>(it->second[0].size()) + 1;
      height = std::max(height, static_cast<int>(it->second.size()));
    }
    // Drops the gap after the last letter: two letters 5 wide give 6 + 6 - 1 = 11. At scale 2 that
    // is 22 pixels, so centred on 160 the text covers 149 to 170.
    width -= 1;
    int left = centre ? x - width * scale / 2 : x;
    std::vector<Point> cells;
    int pen = 0;
    for (const auto* g : letters) {
      if (!g) {
        pen += space + 1;
        continue;
      }
      for (std::size_t row = 0; row < g->size(); ++row)
        for (std::size_t col = 0; col < (*g)[row].size(); ++col)
          if ((*g)[row][col] == 'X')
            cells.push_back({pen + static_cast<int>(col), static_cast<int>(row)});
      pen += static_cast<int>((*g)[0].size()) + 1;
    }
    // Placed through the shape's transform; the whole text shares one
    // bounding box so a gradient runs across all letters.
    int x0 = at.x(left), x1 = at.x(left + width * scale - 1);
    Box bounds{std::min(x0, x1), at.y(y), std::max(x0, x1), at.y(y + height * scale - 1)};
    for (const Point& c : cells)
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          // Layout is done in the shape's coordinates and placed pixel by pixel, so a mirrored
          // shape shows mirrored letters.
          int px = at.x(left + c.x * scale + dx);
          canvas_.plot_in(px, at.y(y + c.y * scale + dy), p, bounds);
        }
  }

  Canvas& canvas_;
  std::map<std::string, std::vector<std::string>> glyphs_;
  std::deque<std::unique_ptr<Source>> sources_;
  std::map<std::string, ShapeDef> shapes_;
  std::map<std::string, int> names_;
  std::vector<Check> checks_;
};

}  // namespace

bool compile_picture_text(const std::string& text, const std::string& name, Canvas& out,
                          std::string& error) {
  // Starts from an empty picture whatever out held before. After a failure out keeps what was
  // drawn up to that point.
  out = Canvas();
  Compiler compiler(out);
  try {
    compiler.run_text(text, name, 0);
  } catch (const Failure& f) {
    error = f.message;
    return false;
  }
  return true;
}

bool compile_picture(const std::string& path, Canvas& out, std::string& error) {
  out = Canvas();
  Compiler compiler(out);
  try {
    compiler.run_file(path, 0);
  } catch (const Failure& f) {
    // A file that cannot be opened also ends up here, with no line number in its message.
    error = f.message;
    return false;
  }
  return true;
}

}  // namespace picc
