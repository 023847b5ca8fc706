// font_preview: the glyphs of the stroked font as text, without a window.
//   font_preview GLYPHS [TEXT]    the glyphs of TEXT (UTF-8), or of every code
#include <iostream>
#include <string>

#include "load.h"
#include "platform/cp866.h"
#include "preview.h"
#include "validate.h"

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
    std::cout << fontc::preview_text(source, text.substr(i, 16));
  return 0;
}
