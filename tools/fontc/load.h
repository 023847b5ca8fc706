// Reads, parses and checks a glyph source file, with the errors on stderr.
#pragma once

#include <string>

#include "glyph_source.h"

namespace fontc {

bool read_file(const std::string& path, std::string& text);
// False after printing "file:line: error: message" for every problem found.
bool load_glyph_file(const std::string& path, GlyphSource& source);

}  // namespace fontc
