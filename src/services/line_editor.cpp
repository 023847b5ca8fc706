/*
 * Edits a short CP866 string in place on the graphics screen and puts back the picture beneath it
 * before returning. edit_line saves the background, makes a cursor image, draws the starting text,
 * then alternates between blinking and handing one key at a time to Field::handle_key. Field holds
 * the shared state: work is a copy of the caller's text, and offset is the pixel distance from x
 * to the cursor, kept at work.size() * cell. The background must be saved before anything is
 * drawn, since hiding the cursor and deleting a character both copy from it.
 */
#include "services/line_editor.h"

#include <cstddef>
#include <span>
#include <string_view>

#include "assets/stored_images.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/keys.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "platform/heap.h"
#include "services/main_font.h"
#include "text/cp866.h"

namespace services {

namespace {

using namespace gfx::keys;

// The rows are matched by position: a key found at index p of a source row becomes TARGET_ROW[p].
// So 'q' and 'й', both at 0, give 'Й', and '`' at 5 gives 'Ё'. A letter added or moved in one row
// has to be added or moved in all four.
constexpr std::string_view TARGET_ROW = "ЙЦУКЕЁНГШЩЗХФЫВАПРОЛДЖЭЯЧСМИТЬБЮЪ"_cp866;
constexpr std::string_view CYRILLIC_ROW = "йцукеёнгшщзхфывапролджэячсмитьбюъ"_cp866;
constexpr std::string_view LATIN_ROW = "qwert`yuiop[asdfghjkl;'zxcvbnm,.]";
constexpr std::string_view SHIFTED_LATIN_ROW = "QWERT~YUIOP[ASDFGHJKL;'ZXCVBNM,.}";
static_assert(TARGET_ROW.size() == 33 && CYRILLIC_ROW.size() == 33 && LATIN_ROW.size() == 33 &&
              SHIFTED_LATIN_ROW.size() == 33);

constexpr std::string_view GLYPH_CHARACTERS = "0123456789+-*/=";

constexpr std::uint32_t BLINK_TICKS = 11;  // a phase of the cursor: 0.6 s

// One heap block of the editor; given back when it goes out of scope.
class HeapBlock {
 public:
  HeapBlock() = default;
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  ~HeapBlock() { release(); }

  // Expects an empty block, as an earlier pointer would be overwritten without being given back.
  bool allocate(std::size_t bytes) {
    if (platform::heap_max_avail() < bytes) return false;
    data_ = static_cast<std::uint8_t*>(platform::heap_get(bytes));
    size_ = data_ ? bytes : 0;
    return data_ != nullptr;
  }
  void release() {
    platform::heap_release(data_, size_);
    // Cleared so that the destructor's later call does not carry the old pointer.
    data_ = nullptr;
    size_ = 0;
  }
  std::span<std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

struct Field {
  Field(LineVariant v, std::int32_t fx, std::int32_t fy, std::int32_t len, std::int32_t cell_width,
        std::int32_t h, const std::string& text)
      : variant(v), x(fx), y(fy), max_len(len), cell(cell_width), height(h), work(text) {}

  LineVariant variant;
  std::int32_t x, y, max_len, cell, height;
  std::string work;
  std::int32_t offset = 0;
  HeapBlock save_under, cursor;
  std::uint8_t exit_key = EXIT_ENTER;
  bool done = false;

  std::uint16_t ux(std::int32_t v) const { return static_cast<std::uint16_t>(v); }

  // Ends the program; neither block may outlive the call.
  [[noreturn]] void stop_with(Exercise& owner) {
    // Released by hand: this function does not return, so the destructors in edit_line will not
    // run.
    cursor.release();
    save_under.release();
    owner.stop();
    stop_program();  // the compiler cannot see through the virtual call
  }

  void show_cursor() {
    gfx::blit_image(ux(x + offset), ux(y), cursor.bytes(), gfx::COLOR_KEY_NONE);
  }

  // Puts the saved background back over columns offset..offset+width of the field.
  void restore(std::int32_t width) {
    gfx::blit_image_part(ux(x + offset), ux(y), ux(offset), 0, ux(offset + width), ux(height),
                         save_under.bytes());
  }

  void draw_character(std::size_t index, char ch) {
    const std::int32_t cx = x + static_cast<std::int32_t>(index) * cell;
    if (variant == LineVariant::GLYPH_LINE) {
      const gfx::StoredImage* glyph = assets::digit_glyph(ch);
      if (glyph == nullptr) return;
      // Puts the last row of a glyph on y + 12 whatever its height: one of 5 rows starts at y + 8,
      // one of 13 rows at y.
      gfx::blit_image(ux(cx), ux(y + 12 - (glyph->height() - 1)), *glyph, 1);
      return;
    }
    const char text[1] = {ch};
    gfx::draw_text_at(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(y + 8),
                      std::string_view(text, 1));
  }

  void finish(std::uint8_t key) {
    exit_key = key;
    done = true;
  }

  void take_character(char ch) {
    const auto length = static_cast<std::int32_t>(work.size());
    // The second test looks at where the cursor will stand after this character, which must still
    // be on the screen: with x 100, cell 11 and two characters typed it checks 133.
    if (length + 1 > max_len || x + (length + 1) * cell >= gfx::SCREEN_WIDTH) return;
    if (variant == LineVariant::GLYPH_LINE) {
      if (GLYPH_CHARACTERS.find(ch) == std::string_view::npos) return;
    } else {
      ch = map_cyrillic_key(ch);
    }
    work.push_back(ch);
    offset = static_cast<std::int32_t>(work.size()) * cell;
    draw_character(work.size() - 1, ch);
  }

  void handle_key(Exercise& owner) {
    const std::uint8_t key = gfx::read_key();
    if (key == 0) {
      switch (gfx::read_key()) {
        case SCAN_F1:
          if (variant == LineVariant::FONT_LINE_F1) finish(EXIT_F1);
          break;
        case SCAN_ALT_X:
        case SCAN_F10:
          stop_with(owner);
        case SCAN_UP:
          finish(EXIT_UP);
          break;
        case SCAN_DOWN:
          finish(EXIT_DOWN);
          break;
        case SCAN_RIGHT:
          finish(EXIT_RIGHT);
          break;
        case SCAN_LEFT:
          finish(EXIT_LEFT);
          break;
        default:
          break;
      }
      return;
    }
    if (key == KEY_ENTER) {
      // exit_key still holds EXIT_ENTER here, because only finish changes it and that ends the
      // loop.
      finish(variant == LineVariant::FONT_LINE ? std::uint8_t{EXIT_CONFIRM} : exit_key);
    } else if (key == KEY_ESC) {
      finish(EXIT_ESC);
    } else if (key == KEY_PLUS && variant == LineVariant::FONT_LINE_F1) {
      finish(EXIT_PLUS);
    } else if (key == KEY_BACKSPACE) {
      if (work.empty()) return;
      work.pop_back();
      // The offset steps back first, so that restore wipes the deleted character's cell: with cell
      // 11, going from three characters to two moves it from 33 to 22 and repaints columns 22 to
      // 33.
      offset = static_cast<std::int32_t>(work.size()) * cell;
      restore(cell);
    } else if (key > 32) {
      take_character(static_cast<char>(key));
    }
  }

  // Lets a phase of the blink run out unless a key arrives.
  static void blink_phase() { gfx::wait_ticks_or_key(BLINK_TICKS); }
};

}  // namespace

char map_cyrillic_key(char ch) {
  std::size_t p = CYRILLIC_ROW.find(ch);
  if (p == std::string_view::npos) p = LATIN_ROW.find(ch);
  if (p == std::string_view::npos) p = SHIFTED_LATIN_ROW.find(ch);
  return p == std::string_view::npos ? ch : TARGET_ROW[p];
}

void edit_line(LineVariant variant, std::int16_t x, std::int16_t y, std::int16_t max_len,
               std::string& text, std::uint8_t& exit_key, Exercise& owner) {
  exit_key = EXIT_ENTER;
  // Must come before the cell width is measured below, as text_width depends on the style.
  gfx::set_text_style(main_font, 0, 4);
  gfx::set_text_align(0, 0);
  const bool glyphs = variant == LineVariant::GLYPH_LINE;
  Field f(variant, x, y, max_len, glyphs ? 11 : gfx::text_width("Щ"_cp866), glyphs ? 12 : 10, text);

  // One cell wider than max_len, because the cursor stands there after a full line and
  // restore(cell) reads that far: with max_len 3 and cell 11, offset 33 plus 11 gives 44.
  const std::int32_t right = x + (max_len + 1) * f.cell;
  if (!f.save_under.allocate(gfx::image_size(x, y, right, y + f.height))) f.stop_with(owner);
  gfx::capture_image(f.ux(x), f.ux(y), f.ux(right), f.ux(y + f.height), f.save_under.bytes());
  if (!f.cursor.allocate(gfx::image_size(x, y, x + 1, y + f.height))) f.stop_with(owner);

  // The cursor bar is drawn once, captured, and the background put back.
  const std::uint16_t color = gfx::get_color();
  if (!glyphs) gfx::set_color(15);
  gfx::fill_rect(x, y, x + 1, y + f.height);
  if (!glyphs) gfx::set_color(color);
  gfx::capture_image(f.ux(x), f.ux(y), f.ux(x + 1), f.ux(y + f.height), f.cursor.bytes());
  gfx::blit_image_part(f.ux(x), f.ux(y), 0, 0, 1, f.ux(f.height), f.save_under.bytes());

  for (std::size_t i = 0; i < f.work.size(); ++i)
    if (glyphs || static_cast<std::int32_t>(i) < max_len) f.draw_character(i, f.work[i]);

  f.offset = static_cast<std::int32_t>(f.work.size()) * f.cell;
  f.show_cursor();
  while (!f.done) {
    f.show_cursor();
    Field::blink_phase();
    // Repaints the empty cell after the text, so handle_key can move offset without leaving a bar
    // at the old place.
    f.restore(f.cell);
    Field::blink_phase();
    if (gfx::key_waiting()) {
      f.restore(1);
      f.handle_key(owner);
      f.show_cursor();
    }
  }

  text = f.work;
  // Wipes the typed text along with the cursor; a caller that wants the answer to stay visible has
  // to draw it.
  gfx::blit_image(f.ux(x), f.ux(y), f.save_under.bytes(), gfx::COLOR_KEY_NONE);
  exit_key = f.exit_key;
}

}  // namespace services
