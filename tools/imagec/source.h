// Reading the image sources (src/assets/images/*.img).
//
//   # comment                     ('#' starts a comment outside the rows)
//   colour C N   # name           legend: character C is palette index N; before the
//                                 first image it holds for the whole file, after an
//                                 image line for that image only
//   image NAME                    a declared image, e.g. MENU_BAR_NORMAL, DIGIT_GLYPHS[7]
//   size W H                      must be the declared size
//   rows                          then H lines of exactly W legend characters
//   end
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "images.h"

namespace imagec {

struct Image {
  const DeclaredImage* declared = nullptr;
  std::string file;
  int line = 0;  // of the image line
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
};

struct Diagnostics {
  std::vector<std::string> messages;
  void error(const std::string& file, int line, const std::string& what) {
    messages.push_back(file + ":" + std::to_string(line) + ": error: " + what);
  }
  void error(const std::string& what) { messages.push_back("imagec: error: " + what); }
  bool ok() const { return messages.empty(); }
};

// Appends the images of one file; reports every problem to diagnostics.
void read_source(const std::string& path, std::vector<Image>& images, Diagnostics& diagnostics);

// Every declared image exactly once, in the order of DECLARED_IMAGES.
std::vector<const Image*> check_complete(const std::vector<Image>& images, Diagnostics& diagnostics,
                                         bool require_all);

}  // namespace imagec
