/*
 * Reads a glyph source, parses it and validates the result, printing problems to stderr. A read or
 * parse failure ends the load with one message; validation runs only on a fully parsed source and
 * lists all it finds.
 */
#include "load.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "validate.h"

namespace fontc {

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

bool load_glyph_file(const std::string& path, GlyphSource& source) {
  std::string text;
  if (!read_file(path, text)) {
    std::cerr << path << ": cannot read\n";
    return false;
  }
  SourceError error;
  if (!parse_glyph_source(text, source, error)) {
    std::cerr << path << ":" << error.line << ": error: " << error.message << "\n";
    return false;
  }
  const auto problems = validate(source);
  for (const auto& p : problems) {
    std::cerr << path;
    if (p.line > 0) std::cerr << ":" << p.line;
    std::cerr << ": error: " << p.message << "\n";
  }
  return problems.empty();
}

}  // namespace fontc
