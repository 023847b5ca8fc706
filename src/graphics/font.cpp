/*
 * Turns stroke font data into lines on the screen. Registration checks the data, links an entry
 * into a list and decodes the glyphs once into segments relative to the pen. Drawing and measuring
 * then share one walk over those segments, so a measured width agrees with where the drawn text
 * ends. The selected font, scale, alignment and pen live in one shared state, and a font has to be
 * registered and selected before text produces any output.
 */
#include "graphics/font.h"

#include <array>
#include <new>
#include <vector>

#include "graphics/line.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "platform/heap.h"
#include "text/cp866.h"
#include "trace/trace.h"

namespace gfx {

namespace {

constexpr std::uint8_t SIGNATURE[4] = {0x50, 0x4B, 0x08, 0x08};
constexpr std::size_t DESCRIPTION_END_LIMIT = 256;
constexpr std::size_t STROKE_HEADER_BYTES = 16;

// Constructed by hand in a platform heap block, so it needs an explicit destructor call and
// release, which reset_text_state does.
struct FontEntry {
  FontEntry* next = nullptr;
  std::int16_t number = 0;
  std::span<const std::uint8_t> strokes;  // from the stroke definitions to the end of the data
  std::uint8_t first_char = 0, last_char = 0;
  std::int8_t top = 0, descender = 0;
  // Indexed by character code, not by position in the font; codes outside first_char..last_char
  // stay 0 and are not looked up.
  std::array<std::uint16_t, 256> glyph_offsets{};
};

// A glyph's strokes as lines between points relative to the pen, in font
// units, found once when the font is registered: the walk of the stroke
// words costs more than drawing the short lines of a glyph.
struct Stroke {
  std::int8_t x1, y1, x2, y2;
};
struct GlyphStrokes {
  // Indexes into DecodedFont::strokes rather than pointers, because that vector may reallocate
  // while later glyphs are decoded.
  std::uint32_t first = 0, count = 0;
  std::int8_t end_x = 0, end_y = 0;  // the last point visited
};
struct DecodedFont {
  std::array<GlyphStrokes, 256> glyphs{};
  std::vector<Stroke> strokes;
};

struct TextState {
  std::vector<DecodedFont> decoded;  // by font number - 1
  FontEntry* font_list = nullptr;
  // Also the highest number handed out: fonts count from 1, and 0 selects none.
  std::int16_t font_count = 0;
  std::int16_t current_font = 0;
  std::uint16_t text_scale = 1;
  TextAlign align{};
  std::int16_t current_x = 0, current_y = 0;
};

TextState text;

// Little-endian: bytes 0x34, 0x12 give 0x1234. The caller must have checked that offset + 1 is
// inside the data.
std::uint16_t word_at(std::span<const std::uint8_t> data, std::size_t offset) {
  return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
}

// Null for a number that was never handed out, including a negative error code from register_font;
// callers then draw or measure nothing.
const FontEntry* selected_font() {
  if (text.font_count == 0 || text.current_font <= 0 || text.current_font > text.font_count)
    return nullptr;
  const FontEntry* entry = text.font_list;
  while (entry != nullptr && entry->number != text.current_font) entry = entry->next;
  return entry;
}

struct Pen {
  std::int32_t x, y;
};

// Each word holds x in its low byte and y in its high byte, with the top bit of each as a flag.
// Both flags draw a line, one only moves, none ends the glyph. For example 0xFE85 has both flags,
// x = 5 and y = 126 - 128 = -2: a line to (5, -2).
DecodedFont decode(const FontEntry& font) {
  DecodedFont d;
  for (int code = font.first_char; code <= font.last_char; ++code) {
    GlyphStrokes& g = d.glyphs[static_cast<std::size_t>(code)];
    g.first = static_cast<std::uint32_t>(d.strokes.size());
    std::int8_t last_x = 0, last_y = 0;
    for (std::size_t at = font.glyph_offsets[static_cast<std::size_t>(code)];
         at + 1 < font.strokes.size(); at += 2) {
      const std::uint16_t w = word_at(font.strokes, at);
      const bool op1 = (w & 0x0080) != 0, op2 = (w & 0x8000) != 0;
      if (!op1 && !op2) break;
      const auto x = static_cast<std::int8_t>(w & 0x7F);
      int y = (w >> 8) & 0x7F;
      // Seven-bit two's complement, so y runs from -64 to 63, while x stays 0 to 127.
      if (y > 63) y -= 128;
      if (op1 && op2) d.strokes.push_back({last_x, last_y, x, static_cast<std::int8_t>(y)});
      last_x = x;
      last_y = static_cast<std::int8_t>(y);
    }
    g.count = static_cast<std::uint32_t>(d.strokes.size()) - g.first;
    // The last point is kept even when reached by a plain move, since it sets where the next glyph
    // starts.
    g.end_x = last_x;
    g.end_y = last_y;
  }
  return d;
}

// Walks the text from the pen, glyph by glyph; the pen ends on the last point visited.
Pen walk_text(const FontEntry& font, std::string_view s, bool draw) {
  const DecodedFont& d = text.decoded[static_cast<std::size_t>(font.number - 1)];
  const std::int32_t scale = text.text_scale;
  const LineTarget target = line_target();
  Pen pen{text.current_x, text.current_y};
  for (char c : s) {
    const auto ch = static_cast<std::uint8_t>(c);
    // Characters the font lacks are skipped without advancing the pen.
    if (ch < font.first_char || ch > font.last_char) continue;
    const GlyphStrokes& g = d.glyphs[ch];
    // Glyph y grows upwards and screen y downwards, hence the subtraction: at scale 2 with the pen
    // at (100, 50), point (5, 10) lands on (110, 30).
    if (draw)
      for (const Stroke* k = d.strokes.data() + g.first; k != d.strokes.data() + g.first + g.count;
           ++k)
        draw_line_on(target, pen.x + k->x1 * scale, pen.y - k->y1 * scale, pen.x + k->x2 * scale,
                     pen.y - k->y2 * scale);
    pen = {pen.x + g.end_x * scale, pen.y - g.end_y * scale};
  }
  return pen;
}

}  // namespace

// Returns the new font's number, or a negative error with the text state unchanged if a check or
// the heap request fails.
std::int16_t register_font(std::span<const std::uint8_t> data) {
  if (data.size() < 4 || !std::equal(SIGNATURE, SIGNATURE + 4, data.begin()))
    return FONT_ERROR_FORMAT;
  std::size_t e = 4;
  while (e <= DESCRIPTION_END_LIMIT && e < data.size() && data[e] != 0x1A) ++e;
  // The two bytes after the 0x1A mark hold the header offset, so both must exist.
  if (e > DESCRIPTION_END_LIMIT || e + 2 >= data.size()) return FONT_ERROR_FORMAT;
  const std::size_t header = word_at(data, e + 1);
  if (header + STROKE_HEADER_BYTES > data.size() || data[header] != '+') return FONT_ERROR_FORMAT;
  const std::size_t count = word_at(data, header + 1);
  const std::uint8_t first = data[header + 4];
  const std::size_t strokes_offset = word_at(data, header + 5);
  // Everything the entry points at must lie inside the data.
  if (count == 0 || first + count - 1 > 255 || strokes_offset < 3 * count) return FONT_ERROR_FORMAT;
  // Three bytes per character precede the strokes: first the two-byte offsets, then one byte each
  // that is not read here. With header 128, strokes_offset 400 and 96 characters, the offsets
  // start at 128 + 400 - 288 = 240 and the strokes at 528.
  const std::size_t offsets_at = header + strokes_offset - 3 * count;
  const std::size_t strokes_at = header + strokes_offset;
  if (offsets_at < header + STROKE_HEADER_BYTES || strokes_at > data.size())
    return FONT_ERROR_FORMAT;
  const auto strokes = data.subspan(strokes_at);
  for (std::size_t i = 0; i < count; ++i)
    if (word_at(data, offsets_at + 2 * i) >= strokes.size()) return FONT_ERROR_FORMAT;

  void* block = platform::heap_get(sizeof(FontEntry));
  if (block == nullptr) return FONT_ERROR_MEMORY;
  auto* entry = new (block) FontEntry;
  entry->number = static_cast<std::int16_t>(text.font_count + 1);
  entry->strokes = strokes;
  entry->first_char = first;
  entry->last_char = static_cast<std::uint8_t>(first + count - 1);
  entry->top = static_cast<std::int8_t>(data[header + 8]);
  entry->descender = static_cast<std::int8_t>(data[header + 10]);
  for (std::size_t i = 0; i < count; ++i)
    entry->glyph_offsets[first + i] = word_at(data, offsets_at + 2 * i);

  // Must grow in step with the font numbers, as walk_text finds the glyphs at number - 1.
  text.decoded.push_back(decode(*entry));
  FontEntry** tail = &text.font_list;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = entry;
  return ++text.font_count;
}

// Size counts in quarters of the scale, rounded down: 4 gives 1, 7 still 1, 8 gives 2. The font
// number is checked only on use.
void set_text_style(std::int16_t font, std::uint16_t /*direction*/, std::uint16_t size) {
  text.current_font = font;
  text.text_scale = static_cast<std::uint16_t>(size / 4);
}

void set_text_align(std::uint8_t horizontal, std::uint8_t vertical) {
  text.align = {horizontal, vertical};
}

TextAlign text_align() { return text.align; }

std::uint16_t text_scale() { return text.text_scale; }

void move_to(std::int16_t x, std::int16_t y) {
  text.current_x = x;
  text.current_y = y;
}

// Starts at the pen and leaves it at the end, so consecutive calls continue one line; alignment
// plays no part here.
void draw_text(std::string_view s) {
  const FontEntry* font = selected_font();
  if (font == nullptr || s.empty()) return;
  const Pen pen = walk_text(*font, s, true);
  move_to(static_cast<std::int16_t>(pen.x), static_cast<std::int16_t>(pen.y));
}

// The distance the pen would travel, trailing moves included, not the extent of the visible
// strokes. The pen itself stays put.
std::uint16_t text_width(std::string_view s) {
  const FontEntry* font = selected_font();
  if (font == nullptr || s.empty()) return 0;
  return static_cast<std::uint16_t>(walk_text(*font, s, false).x - text.current_x);
}

// Depends on the font and scale, not on which characters s holds: top 20, descender -7 and scale 2
// give 26.
std::uint16_t text_height(std::string_view s) {
  const FontEntry* font = selected_font();
  if (font == nullptr || s.empty()) return 0;
  return static_cast<std::uint16_t>((font->top + font->descender) * text.text_scale);
}

void draw_text_at(std::int16_t x, std::int16_t y, std::string_view s) {
  if (text.current_font == 0) return;
  const bool traced = trace::tracing() && selected_font() != nullptr && !s.empty();
  // Left-aligned text needs its width only for the trace.
  const std::uint16_t width =
      traced || text.align.horizontal == 1 || text.align.horizontal == 2 ? text_width(s) : 0;
  if (traced)
    trace::JsonLine("text")
        .num("x", x)
        .num("y", y)
        .num("color", get_color())
        .num("scale", text.text_scale)
        .pair("align", text.align.horizontal, text.align.vertical)
        .num("width", width)
        .str_cp866("text", s)
        .emit();
  std::int32_t start_x = x, start_y = y;
  // With x = 160 and width 41, centring starts at 160 - 20 = 140. An unknown alignment value
  // ignores x and y and draws from the current pen.
  switch (text.align.horizontal) {
    case 0:
      break;
    case 1:
      start_x = x - width / 2;
      break;
    case 2:
      start_x = x - width;
      break;
    default:
      return draw_text(s);
  }
  // Glyphs stand on the baseline, so it moves down from y: for y = 10 and height 26, to 23 when
  // centred and 36 for top.
  switch (text.align.vertical) {
    case 0:
      break;
    case 1:
      start_y = y + text_height(s) / 2;
      break;
    case 2:
      start_y = y + text_height(s);
      break;
    default:
      return draw_text(s);
  }
  move_to(static_cast<std::int16_t>(start_x), static_cast<std::int16_t>(start_y));
  draw_text(s);
}

void reset_text_state() {
  for (FontEntry* e = text.font_list; e != nullptr;) {
    // Read before the release, after which the entry must not be touched.
    FontEntry* next = e->next;
    e->~FontEntry();
    platform::heap_release(e, sizeof(FontEntry));
    e = next;
  }
  // Drops the list head, which now points to released memory, and the decoded glyphs; numbering
  // restarts at 1.
  text = TextState{};
}

}  // namespace gfx
