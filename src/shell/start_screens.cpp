#include "shell/start_screens.h"

#include <cstdint>

#include "graphics/font.h"
#include "graphics/keys.h"
#include "graphics/screen.h"
#include "services/background.h"
#include "services/exercise.h"
#include "services/line_editor.h"
#include "services/main_font.h"
#include "shell/main_menu.h"
#include "text/cp866.h"

namespace shell {

namespace {

using namespace gfx::keys;

// Dark blue on the menu's cream panel, as the exercises write their tasks.
constexpr std::uint16_t TITLE_COLOR = 1;
constexpr int TITLE_ROW = 1, HINT_ROW = 2, FIELD_ROW = 4;
constexpr std::int16_t FIELD_X = 92;
constexpr std::int16_t NAME_LENGTH = 16;

// The start screens own no exercise, but the answer field needs someone to
// stop: F10 ends the program as everywhere.
class StartScreen final : public services::Exercise {
 public:
  void run() override {}
};

void draw_title(int row, std::string_view cp866) {
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(1, 1);
  gfx::set_color(TITLE_COLOR);
  gfx::draw_text_at(CAPTION_X, caption_y(row), cp866);
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string ask_pupil_name() {
  services::load_screen(services::ScreenId::MENU);
  draw_title(TITLE_ROW, "Как тебя зовут?"_cp866);
  draw_title(HINT_ROW, "Напиши имя и нажми Enter."_cp866);
  draw_bar(FIELD_ROW, false, "");
  StartScreen owner;
  std::string name;
  std::uint8_t exit_key = services::EXIT_ENTER;
  while (exit_key != services::EXIT_CONFIRM) {
    gfx::set_color(15);
    services::edit_line(services::LineVariant::FONT_LINE, FIELD_X,
                        static_cast<std::int16_t>(caption_y(FIELD_ROW) - 5), NAME_LENGTH, name,
                        exit_key, owner);
    if (exit_key == services::EXIT_ESC) end_program();
  }
  gfx::flush_keyboard();
  name = trimmed(name);
  return name.empty() ? std::string("без имени") : cp866::to_utf8(name);
}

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
      if (scan == SCAN_UP || scan == SCAN_DOWN) selected = 1 - selected;
    }
    if (selected != shown) {
      draw(shown, false);
      draw(selected, true);
      shown = selected;
    }
  }
}

}  // namespace shell
