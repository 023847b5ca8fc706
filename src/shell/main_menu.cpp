#include "shell/main_menu.h"

#include "assets/stored_images.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/keys.h"
#include "graphics/screen.h"
#include "platform/platform.h"
#include "services/background.h"
#if ALGO_CLASS_CLIENT
#include "services/class_client.h"
#endif
#include "services/journal.h"
#include "services/lesson.h"
#include "services/main_font.h"
#include "shell/menu_items.h"
#include "shell/start_screens.h"
#include "text/cp866.h"

namespace shell {

namespace {

using namespace gfx::keys;

constexpr std::int16_t NOTICE_X = 60, NOTICE_Y = 190;

// One exercise of the menu, its results counted; true when it ended after
// its last grade.
bool run_exercise(const MenuItem& item) {
  services::begin_exercise(item.id, item.caption);
  item.run();
  return services::end_exercise();
}

// --part: the exercise again and again, with «Пройти ещё раз» after each
// finished run; leaving it (Esc) ends the program, as there is no menu.
[[noreturn]] void run_alone(const MenuItem& item) {
  do {
    gfx::clear_screen();
    if (!run_exercise(item)) end_program();
    gfx::flush_keyboard();
    gfx::clear_screen();
  } while (ask_play_again());
  end_program();
}

// Once a result could not go into the journal, the menu says so at its foot,
// small, on the desk left of the ruler: the pupil or the teacher sees it
// without a terminal.
void draw_journal_notice() {
  if (!services::take_journal_notice()) return;
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(1, 1);
  gfx::set_color(15);
  gfx::draw_text_at(NOTICE_X, NOTICE_Y, "Журнал не записан"_cp866);
}

}  // namespace

void end_program() {
  gfx::leave_graphics_mode();
  platform::end_process(0);
}

void draw_bar(int row, bool selected, std::string_view caption) {
  const auto& bar = selected ? assets::MENU_BAR_SELECTED : assets::MENU_BAR_NORMAL;
  gfx::blit_image(BAR_X, static_cast<std::uint16_t>(BAR_TOP + ROW_PITCH * row), bar,
                  gfx::COLOR_KEY_NONE);
  if (!caption.empty()) gfx::draw_text_at(CAPTION_X, caption_y(row), caption);
}

void draw_menu_row(int item, bool selected) {
  draw_bar(item, selected, menu_items()[static_cast<std::size_t>(item)].caption);
}

void draw_whole_menu(const MainMenu& menu) {
  // Font, alignment and colour are shared drawing state: draw_changed_rows relies on the style and
  // alignment set here.
  gfx::set_text_style(services::main_font, 0, 4);
  gfx::set_text_align(1, 1);
  gfx::set_color(15);
  for (std::size_t i = 0; i < menu_items().size(); ++i) draw_menu_row(static_cast<int>(i), false);
  gfx::set_color(0);
  // Both items are the same at this moment.
  gfx::blit_image(BAR_X, static_cast<std::uint16_t>(BAR_TOP + ROW_PITCH * menu.selected_item),
                  assets::MENU_BAR_SELECTED, gfx::COLOR_KEY_NONE);
  gfx::draw_text_at(CAPTION_X,
                    static_cast<std::int16_t>(CAPTION_Y + ROW_PITCH * menu.highlighted_item),
                    menu_items()[menu.highlighted_item].caption);
}

void draw_changed_rows(const MainMenu& menu) {
  // The colour has to change between the two calls: 15 for a caption on the normal bar, 0 for one
  // on the selected bar.
  gfx::set_color(15);
  draw_menu_row(menu.highlighted_item, false);
  gfx::set_color(0);
  draw_menu_row(menu.selected_item, true);
}

// --class: results also go to the teacher's class server.
void send_to_class(const Lesson& lesson) {
  if (lesson.class_address.empty()) return;
#if ALGO_CLASS_CLIENT
  services::ClassAddress address;
  if (services::parse_class_address(lesson.class_address, address))
    services::join_class(address, lesson.class_folder, lesson.pupil_otherwise, lesson.computer);
#else
  platform::write_error_line("algo: built without the class client: --class sends nothing");
#endif
}

void run_program(const Lesson& lesson) {
  services::init_main_font();
  gfx::enter_graphics_mode();
  if (!lesson.journal.empty())
    services::keep_journal(lesson.journal, lesson.pupil_otherwise, lesson.computer);
  services::set_named_pupil(lesson.pupil);
  send_to_class(lesson);
  if (lesson.ask_name) {
    services::set_named_pupil(ask_pupil_name(lesson.roster));
    gfx::clear_screen();
  }
  if (lesson.part >= 1 && lesson.part < static_cast<int>(menu_items().size()))
    run_alone(menu_items()[static_cast<std::size_t>(lesson.part - 1)]);
  services::load_screen(services::ScreenId::MENU);
  MainMenu menu;
  draw_whole_menu(menu);
  const auto item_count = static_cast<std::uint8_t>(menu_items().size());

  while (!menu.exit_requested) {
    const std::uint8_t key = gfx::read_key();
    if (key == 0) {
      const std::uint8_t scan = gfx::read_key();
      if (scan == SCAN_F10) menu.exit_requested = true;
      if (scan == SCAN_UP)
        menu.selected_item =
            static_cast<std::uint8_t>((menu.selected_item + item_count - 1) % item_count);
      if (scan == SCAN_DOWN)
        menu.selected_item = static_cast<std::uint8_t>((menu.selected_item + 1) % item_count);
    }
    if (key == KEY_ESC) menu.exit_requested = true;
    if (key == KEY_ENTER) {
      gfx::clear_screen();
      const MenuItem& item = menu_items()[menu.selected_item];
      if (item.run == nullptr) end_program();
      run_exercise(item);
      gfx::flush_keyboard();
      gfx::clear_screen();
      services::load_screen(services::ScreenId::MENU);
      menu.selected_item = menu.highlighted_item;
      draw_whole_menu(menu);
      draw_journal_notice();
    }
    if (menu.selected_item != menu.highlighted_item) {
      draw_changed_rows(menu);
      menu.highlighted_item = menu.selected_item;
    }
  }
  end_program();
}

}  // namespace shell
