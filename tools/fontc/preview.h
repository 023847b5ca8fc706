// A quick look at glyphs in a terminal: each glyph drawn at scale 1 with the
// graphics library's own line walk (gfx::draw_line) into the frame buffer and
// printed as text, '#' for a lit pixel, with the baseline marked.
#pragma once

#include <string>

#include "glyph_source.h"

namespace fontc {

// The glyphs of the CP866 text side by side, as the engine would place them.
std::string preview_text(const GlyphSource& source, const std::string& cp866_text);

}  // namespace fontc
