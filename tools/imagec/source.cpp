/*
 * Reads stored images from text sources, in which legend characters stand for palette colours. A
 * Reader goes through one file line by line, treating a line as a statement or as a pixel row
 * depending on its state, and appends the images that pass its checks to the caller's list. Errors
 * go to the diagnostics and reading continues, so one run can report several. Once the sources are
 * read, check_complete matches the list against the declared images and returns it in their order.
 */
#include "source.h"

#include <array>
#include <fstream>
#include <optional>
#include <sstream>

namespace imagec {
namespace {

std::string trim_right(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

std::vector<std::string> words_of(const std::string& text) {
  std::string t = text;
  if (auto hash = t.find('#'); hash != std::string::npos) t.erase(hash);
  std::istringstream in(t);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Accepts digits only, so a sign is refused. The limit of five digits keeps the value at 99999 or
// less, which cannot overflow.
std::optional<int> parse_int(const std::string& word) {
  if (word.empty() || word.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Returns the address of the table entry itself; check_complete() later compares these addresses
// to match images with declarations.
const DeclaredImage* find_declared(const std::string& name) {
  for (const auto& d : DECLARED_IMAGES)
    if (d.name == name) return &d;
  return nullptr;
}

// Indexed by ASCII character. A colour of -1 means the character is undefined, since 0 is a valid
// colour; line remembers the definition for the error message.
struct Legend {
  std::array<int, 128> colour;
  std::array<int, 128> line;
  Legend() {
    colour.fill(-1);
    line.fill(0);
  }
};

// Holds references to the caller's list and diagnostics, so both must outlive it. open_ is set
// from "image" until "end", in_rows_ from "rows" until "end", and skipping_ while the rest of a
// faulty image is passed over without further checks.
class Reader {
 public:
  Reader(std::string path, std::vector<Image>& images, Diagnostics& diagnostics)
      : path_(std::move(path)), images_(images), diag_(diagnostics) {}

  void run() {
    std::ifstream in(path_);
    if (!in) {
      diag_.error(path_ + ": cannot open");
      return;
    }
    int number = 0;
    for (std::string text; std::getline(in, text);) {
      ++number;
      // Rows are not split into words, because '#' may be a pixel there. Trimming the right end
      // loses no pixel: a legend character cannot be a blank.
      if (in_rows_)
        row(number, trim_right(text));
      else
        statement(number, text);
    }
    if (in_rows_)
      fail(number, "rows are not closed with 'end'");
    else if (open_)
      fail(image_.line, "image without rows");
  }

 private:
  void fail(int line, const std::string& what) { diag_.error(path_, line, what); }

  void statement(int number, const std::string& text) {
    const auto w = words_of(text);
    if (w.empty()) return;
    const std::string& word = w[0];
    if (word == "colour") {
      colour(number, text);
    } else if (word == "image") {
      // The error does not stop the new image from being opened; the unfinished one is simply
      // replaced.
      if (open_) fail(number, "the previous image has no rows");
      if (w.size() != 2) return fail(number, "expected: image NAME");
      const DeclaredImage* d = find_declared(w[1]);
      image_ = Image{};
      open_ = true;
      if (d == nullptr) {
        // The undeclared image's size and rows are still consumed, up to its "end", so they do not
        // set off errors of their own.
        skipping_ = true;
        return fail(number, "'" + w[1] + "' is not a declared image");
      }
      skipping_ = false;
      image_.declared = d;
      image_.file = path_;
      image_.line = number;
      image_legend_ = Legend{};
    } else if (skipping_ && word == "size") {
      return;
    } else if (skipping_ && word == "rows") {
      in_rows_ = true;
    } else if (word == "size") {
      if (!open_) return fail(number, "size outside an image");
      // After a bad size the rows are read but not checked: one error, not many.
      std::optional<int> width, height;
      if (w.size() == 3) width = parse_int(w[1]), height = parse_int(w[2]);
      if (!width || !height) {
        skipping_ = true;
        return fail(number, "expected: size W H");
      }
      if (*width != image_.declared->width || *height != image_.declared->height) {
        skipping_ = true;
        return fail(number, std::string(image_.declared->name) + " must be " +
                                std::to_string(image_.declared->width) + " x " +
                                std::to_string(image_.declared->height) + ", not " +
                                std::to_string(*width) + " x " + std::to_string(*height));
      }
      image_.width = *width;
      image_.height = *height;
    } else if (word == "rows") {
      if (!open_) return fail(number, "rows outside an image");
      // Set before the size check, so that even after an error the following lines are taken as
      // rows and not as unknown statements.
      in_rows_ = true;
      // A width of 0 means that no size has been accepted for this image.
      if (image_.width == 0) {
        skipping_ = true;
        return fail(number, "rows before size");
      }
      row_count_ = 0;
      bad_rows_ = false;
    } else if (word == "end") {
      fail(number, "'end' without rows");
    } else {
      fail(number, "unknown statement '" + word + "'");
    }
  }

  void colour(int number, const std::string& text) {
    // The character may be '#', so it is taken before comments are cut.
    std::size_t at = text.find("colour") + 6;
    if (at >= text.size() || (text[at] != ' ' && text[at] != '\t'))
      return fail(number, "expected: colour C N");
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at >= text.size()) return fail(number, "expected: colour C N");
    const char c = text[at];
    if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126)
      return fail(number, "a legend character must be printable ASCII");
    const bool followed_by_space =
        at + 1 >= text.size() || text[at + 1] == ' ' || text[at + 1] == '\t';
    if (!followed_by_space) return fail(number, "expected: colour C N");
    const auto rest = words_of(text.substr(at + 1));
    if (rest.size() != 1) return fail(number, "expected: colour C N");
    auto index = parse_int(rest[0]);
    if (!index || *index > 255) return fail(number, "colour index must be 0..255");

    const auto slot = static_cast<std::size_t>(c);
    // A character may not be defined twice in the file's legend, nor may an image redefine one
    // from it. The image legend counts only while an image is open; different images may give the
    // same character different colours.
    for (const Legend* scope : {&file_legend_, &image_legend_}) {
      if (scope == &image_legend_ && !open_) break;
      if (scope->colour[slot] >= 0)
        return fail(number, std::string("character '") + c + "' is already colour " +
                                std::to_string(scope->colour[slot]) + " (line " +
                                std::to_string(scope->line[slot]) + ")");
    }
    Legend& target = open_ ? image_legend_ : file_legend_;
    target.colour[slot] = *index;
    target.line[slot] = number;
  }

  void row(int number, const std::string& text) {
    // Only a line of exactly "end", apart from trailing blanks, closes the rows; an indented one
    // is read as pixels.
    if (text == "end") {
      in_rows_ = false;
      open_ = false;
      if (skipping_) {
        skipping_ = false;
        return;
      }
      if (row_count_ != image_.height) {
        return fail(number, std::string(image_.declared->name) + " has " +
                                std::to_string(row_count_) + " rows, expected " +
                                std::to_string(image_.height));
      }
      // An image with a faulty row is left out of the list, so a stored image has exactly width *
      // height pixels.
      if (!bad_rows_) images_.push_back(image_);
      return;
    }
    if (skipping_) return;
    ++row_count_;
    if (row_count_ > image_.height) {
      // Only the first surplus row is reported. With a height of 13 that is row 14; later ones are
      // counted, and the total appears in the message at "end".
      if (row_count_ == image_.height + 1) {
        bad_rows_ = true;
        fail(number, "more than " + std::to_string(image_.height) + " rows");
      }
      return;
    }
    if (static_cast<int>(text.size()) != image_.width) {
      bad_rows_ = true;
      return fail(number, "row is " + std::to_string(text.size()) + " pixels wide, expected " +
                              std::to_string(image_.width));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto slot = static_cast<unsigned char>(text[i]);
      // The image's own legend is asked first, then the file's. Bytes from 128 up lie outside both
      // tables and count as undefined.
      int value = slot < 128 ? image_legend_.colour[slot] : -1;
      if (value < 0 && slot < 128) value = file_legend_.colour[slot];
      if (value < 0) {
        bad_rows_ = true;
        return fail(number, "column " + std::to_string(i + 1) + ": character '" +
                                std::string(1, text[i]) + "' is not in the legend");
      }
      image_.pixels.push_back(static_cast<std::uint8_t>(value));
    }
  }

  std::string path_;
  std::vector<Image>& images_;
  Diagnostics& diag_;
  Legend file_legend_, image_legend_;
  Image image_;
  bool open_ = false, in_rows_ = false, bad_rows_ = false, skipping_ = false;
  int row_count_ = 0;
};

}  // namespace

void read_source(const std::string& path, std::vector<Image>& images, Diagnostics& diagnostics) {
  Reader(path, images, diagnostics).run();
}

// The result points into images, so that vector must not grow or be destroyed while the pointers
// are in use. With require_all false, a declared image without a source is left out silently.
std::vector<const Image*> check_complete(const std::vector<Image>& images, Diagnostics& diagnostics,
                                         bool require_all) {
  std::vector<const Image*> ordered;
  for (const auto& d : DECLARED_IMAGES) {
    const Image* found = nullptr;
    for (const auto& image : images) {
      if (image.declared != &d) continue;
      // The first definition is kept; each later one is reported at its own place, with a
      // reference to the first.
      if (found != nullptr) {
        diagnostics.error(image.file, image.line,
                          std::string(d.name) + " is already defined at " + found->file + ":" +
                              std::to_string(found->line));
        continue;
      }
      found = &image;
    }
    if (found != nullptr)
      ordered.push_back(found);
    else if (require_all)
      diagnostics.error(std::string(d.name) + " is declared but no source defines it");
  }
  return ordered;
}

}  // namespace imagec
