/*
 * Runs two keyboard-driven screens on the menu's background: one finds out the pupil's name, the
 * other offers a finished exercise again. ask_pupil_name goes back and forth between the class
 * list and the typing field until one of them yields a name. Each screen loops over gfx::read_key
 * and redraws when a key has changed something. Names are edited, matched and drawn in CP866, one
 * byte a character, but leave as UTF-8, from the roster entry or through pupil_of_typed. Leaving
 * the program goes through end_program from inside the loops.
 */
#include "shell/start_screens.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "graphics/font.h"
#include "graphics/keys.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "services/background.h"
#include "services/main_font.h"
#include "shell/main_menu.h"
#include "text/cp866.h"

namespace shell {

namespace {

using namespace gfx::keys;

// Dark blue on the menu's cream panel, as the exercises write their tasks.
constexpr std::uint16_t TITLE_COLOR = 1;
constexpr int TITLE_ROW = 1, HINT_ROW = 2;

// The name field and the class list are wider than the menu's bars: 32 of
// the font's widest letters (8 pixels) fit between their borders.
constexpr std::int32_t BOX_LEFT = 28, BOX_RIGHT = 291, TEXT_X = BOX_LEFT + 4;
constexpr std::int32_t TEXT_RIGHT = BOX_RIGHT - 3;
// 288 - 32 = 256 pixels, exactly 8 * 32: a narrower box or a longer name limit stops the build
// here.
static_assert(TEXT_RIGHT - TEXT_X >= 8 * static_cast<std::int32_t>(NAME_MAX_CHARACTERS));
constexpr std::uint16_t BORDER_COLOR = 95;  // navy, darkest
constexpr std::uint16_t FIELD_COLOR = 90;   // navy, as the highlighted bar
constexpr std::uint16_t LIST_COLOR = 96;    // cream, lighter than the panel
constexpr std::uint16_t NAME_ON_FIELD = 15, NAME_ON_LIST = 1;

constexpr std::int32_t FIELD_TOP = 116, FIELD_BOTTOM = 133, FIELD_BASELINE = FIELD_TOP + 12;
constexpr std::int32_t LIST_TOP = 90, ROW_PITCH_PX = 11, LIST_ROWS = 7;
// 90 + 4 + 7 * 11 = 171: seven rows, plus four pixels for the border and a margin.
constexpr std::int32_t LIST_BOTTOM = LIST_TOP + 4 + LIST_ROWS * ROW_PITCH_PX;

constexpr std::uint32_t BLINK_TICKS = 11;  // a phase of the cursor, as in the answer fields

void draw_title(int row, std::string_view cp866) {
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(1, 1);
  gfx::set_color(TITLE_COLOR);
  gfx::draw_text_at(CAPTION_X, caption_y(row), cp866);
}

// Fills the whole box, so it wipes the old text too; the contents must be drawn after it.
void draw_box(std::int32_t top, std::int32_t bottom, std::uint16_t inside) {
  gfx::set_color(BORDER_COLOR);
  gfx::fill_rect(BOX_LEFT, top, BOX_RIGHT, bottom);
  gfx::set_color(inside);
  gfx::fill_rect(BOX_LEFT + 1, top + 1, BOX_RIGHT - 1, bottom - 1);
}

// Sets style and alignment each time, because draw_title leaves the shared text state centred.
void draw_name(std::int32_t baseline, std::uint16_t color, std::string_view cp866) {
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(0, 0);
  gfx::set_color(color);
  gfx::draw_text_at(static_cast<std::int16_t>(TEXT_X), static_cast<std::int16_t>(baseline), cp866);
}

// The typed name (CP866) with its blinking cursor; empty when the pupil goes
// back to the class list (Esc, only with one).
std::optional<std::string> type_name(bool back_to_list) {
  services::load_screen(services::ScreenId::MENU);
  draw_title(TITLE_ROW, "Как тебя зовут?"_cp866);
  draw_title(HINT_ROW, "Напиши имя и нажми Enter."_cp866);
  std::string name;
  const auto draw_field = [&] {
    draw_box(FIELD_TOP, FIELD_BOTTOM, FIELD_COLOR);
    draw_name(FIELD_BASELINE, NAME_ON_FIELD, name);
  };
  // Switches off by painting the same column in the field's colour. The style is set before
  // text_width measures, and an empty name puts the cursor at x = 32.
  const auto cursor = [&](bool on) {
    gfx::set_text_style(services::main_font, 0, 4);
    const std::int32_t x = TEXT_X + gfx::text_width(name);
    gfx::set_color(on ? NAME_ON_FIELD : FIELD_COLOR);
    gfx::fill_rect(x, FIELD_BASELINE - 8, x, FIELD_BASELINE + 1);
  };
  draw_field();
  // A key is read only after cursor(false), so no lit cursor is left at the old place when the
  // name changes length.
  for (;;) {
    cursor(true);
    gfx::wait_ticks_or_key(BLINK_TICKS);
    cursor(false);
    gfx::wait_ticks_or_key(BLINK_TICKS);
    if (!gfx::key_waiting()) continue;
    const std::uint8_t key = gfx::read_key();
    if (key == KEY_EXTENDED) {
      // The second byte is taken even when it means nothing here; left waiting, it would be read
      // as a typed character.
      const std::uint8_t scan = gfx::read_key();
      if (scan == SCAN_F10 || scan == SCAN_ALT_X) end_program();
    } else if (key == KEY_ENTER) {
      // The raw text, spaces included. An empty string still counts as an answer, unlike nullopt,
      // which asks for the list.
      return name;
    } else if (key == KEY_ESC) {
      if (back_to_list) return std::nullopt;
      end_program();
    } else if (key == KEY_BACKSPACE) {
      if (name.empty()) continue;
      name.pop_back();
      draw_field();
    } else if (name_character(static_cast<char>(key)) && name.size() < NAME_MAX_CHARACTERS) {
      name.push_back(static_cast<char>(key));
      gfx::set_text_style(services::main_font, 0, 4);
      // The letter is added first, measured and taken back if it does not fit. 32 letters of 8
      // pixels end at 32 + 256 = 288, which still passes.
      if (TEXT_X + gfx::text_width(name) > TEXT_RIGHT) {
        name.pop_back();
        continue;
      }
      draw_field();
    }
  }
}

// The class list with «Нет в списке» last; the index chosen (roster.size()
// for «Нет в списке»), starting at selected.
std::size_t pick_from_roster(const std::vector<RosterEntry>& roster, std::size_t selected) {
  services::load_screen(services::ScreenId::MENU);
  draw_title(TITLE_ROW, "Как тебя зовут?"_cp866);
  draw_title(HINT_ROW, "Найди своё имя и нажми Enter."_cp866);
  // At least 1 thanks to the extra last row, so the remainders below never divide by zero.
  const std::size_t count = roster.size() + 1;
  const auto rows = static_cast<std::size_t>(LIST_ROWS);
  std::size_t top = 0;
  std::string typed;  // the letters typed since the last arrow, to jump by
  const auto draw_list = [&] {
    // Scrolls no further than needed: with top 0, selecting item 7 gives top = 7 + 1 - 7 = 1, and
    // the item becomes the bottom row.
    if (selected < top) top = selected;
    if (selected >= top + rows) top = selected + 1 - rows;
    draw_box(LIST_TOP, LIST_BOTTOM, LIST_COLOR);
    for (std::size_t row = 0; row < rows && top + row < count; ++row) {
      const std::size_t item = top + row;
      // The first baseline is 101. A highlight runs from 9 above to 1 below, 11 pixels like the
      // pitch, so neighbouring rows do not overlap.
      const auto baseline = static_cast<std::int32_t>(LIST_TOP + 2 + 9 + ROW_PITCH_PX * row);
      if (item == selected) {
        gfx::set_color(FIELD_COLOR);
        gfx::fill_rect(BOX_LEFT + 2, baseline - 9, BOX_RIGHT - 2, baseline + 1);
      }
      draw_name(baseline, item == selected ? NAME_ON_FIELD : NAME_ON_LIST,
                item < roster.size() ? std::string_view(roster[item].cp866) : "Нет в списке"_cp866);
    }
    // Marks that more names lie above or below, white on the highlight.
    gfx::set_text_align(2, 0);
    if (top > 0) {
      gfx::set_color(selected == top ? NAME_ON_FIELD : NAME_ON_LIST);
      gfx::draw_text_at(BOX_RIGHT - 3, LIST_TOP + 11, "\x1E");
    }
    if (top + rows < count) {
      gfx::set_color(selected == top + rows - 1 ? NAME_ON_FIELD : NAME_ON_LIST);
      gfx::draw_text_at(BOX_RIGHT - 3, LIST_BOTTOM - 3, "\x1F");
    }
  };
  draw_list();
  for (;;) {
    const std::uint8_t key = gfx::read_key();
    const std::size_t before = selected;
    if (key == KEY_EXTENDED) {
      const std::uint8_t scan = gfx::read_key();
      if (scan == SCAN_F10 || scan == SCAN_ALT_X) end_program();
      typed.clear();
      // Adding count first keeps the unsigned index from passing below zero: of 5 items, 0 goes to
      // 4. The arrows wrap round; the page keys stop at the ends.
      if (scan == SCAN_UP) selected = (selected + count - 1) % count;
      if (scan == SCAN_DOWN) selected = (selected + 1) % count;
      if (scan == SCAN_PGUP) selected = selected > rows ? selected - rows : 0;
      if (scan == SCAN_PGDN) selected = std::min(selected + rows, count - 1);
      if (scan == SCAN_HOME) selected = 0;
      if (scan == SCAN_END) selected = count - 1;
    } else if (key == KEY_ENTER) {
      gfx::flush_keyboard();
      return selected;
    } else if (key == KEY_ESC) {
      end_program();
    } else if (key == KEY_BACKSPACE) {
      if (!typed.empty()) typed.pop_back();
      // A shorter prefix may match an earlier name; once it is empty, the selection stays put.
      if (const auto found = roster_match(roster, typed); found && !typed.empty())
        selected = *found;
    } else if (key >= KEY_SPACE) {
      typed.push_back(static_cast<char>(key));
      auto found = roster_match(roster, typed);
      // A letter that continues no name starts a new search.
      if (!found) found = roster_match(roster, typed = std::string(1, static_cast<char>(key)));
      // If even the single letter begins no name, the selection stays and typed keeps that letter;
      // the next one fails to continue it and so restarts the search as well.
      if (found) selected = *found;
    }
    if (selected != before) draw_list();
  }
}

}  // namespace

std::string ask_pupil_name(const std::vector<RosterEntry>& roster) {
  std::optional<std::string> typed;
  std::size_t selected = 0;
  while (!typed) {
    if (!roster.empty()) {
      // After Esc in the typing field selected is still roster.size(), so the list reopens on its
      // last row.
      selected = pick_from_roster(roster, selected);
      if (selected < roster.size()) return roster[selected].utf8;
    }
    typed = type_name(!roster.empty());
  }
  gfx::flush_keyboard();
  // A name of spaces alone comes out empty here and gets the fallback, which is plain UTF-8
  // because it goes to the results, not the screen.
  const std::string name = pupil_of_typed(*typed);
  return name.empty() ? std::string("без имени") : name;
}

// The only value returned is true; the other choices call end_program.
bool ask_play_again() {
  services::load_screen(services::ScreenId::MENU);
  draw_title(TITLE_ROW, "Упражнение выполнено"_cp866);
  constexpr int AGAIN_ROW = 3, LEAVE_ROW = 4;
  const std::string_view captions[2] = {"Пройти ещё раз"_cp866, "ВЫХОД"_cp866};
  int selected = 0, shown = 0;
  const auto draw = [&](int choice, bool on) {
    gfx::set_text_align(1, 1);
    gfx::set_color(on ? 0 : 15);
    draw_bar(choice == 0 ? AGAIN_ROW : LEAVE_ROW, on, captions[choice]);
  };
  draw(1, false);
  draw(0, true);
  for (;;) {
    const std::uint8_t key = gfx::read_key();
    if (key == KEY_ESC) end_program();
    if (key == KEY_ENTER) {
      if (selected == 1) end_program();
      gfx::flush_keyboard();
      gfx::clear_screen();
      return true;
    }
    if (key == 0) {
      const std::uint8_t scan = gfx::read_key();
      if (scan == SCAN_F10) end_program();
      // With two bars, up and down both mean the other one.
      if (scan == SCAN_UP || scan == SCAN_DOWN) selected = 1 - selected;
    }
    // shown is the bar now highlighted: it is drawn plain before the new one lights up.
    if (selected != shown) {
      draw(shown, false);
      draw(selected, true);
      shown = selected;
    }
  }
}

}  // namespace shell
