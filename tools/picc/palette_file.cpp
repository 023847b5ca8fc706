/*
 * Unpacks the flat r, g, b triples of a parsed palette into 256 colours, and weighs a colour's
 * channels into one brightness.
 */
#include "palette_file.h"

#include "palette_source.h"

namespace picc {

bool read_palette(const std::string& path, PaletteTable& out, std::string& error) {
  const tools::PaletteSource source = tools::read_palette_source(path);
  if (!source.ok()) {
    // Only the first error is passed on.
    error = source.errors.front();
    return false;
  }
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = {source.rgb[i * 3], source.rgb[i * 3 + 1], source.rgb[i * 3 + 2]};
  return true;
}

double luminance(const Rgb6& c) { return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 63.0; }

}  // namespace picc
