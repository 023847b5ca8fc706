// image_samples: draws every stored image where and how the program draws it,
// over the background pictures of algo.res and with the built-in font, and
// writes the screens, enlarged, into one PNG.
//
//   image_samples <algo.res> <samples.png> [scale]
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "assets/main_font.h"
#include "assets/palette.h"
#include "assets/screen_ids.h"
#include "assets/stored_images.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/screen.h"
#include "graphics/shapes.h"
#include "rgb_png.h"
#include "shell/menu_items.h"
#include "support/testing.h"
#include "text/cp866.h"

namespace {

using Screen = std::array<std::uint8_t, 320 * 200>;

// Both globals are set by main before the first screen is drawn: picture() opens this path, and
// the screen functions hand font to set_text_style.
std::string res_path;
std::int16_t font = 0;

std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }
std::uint16_t u16(int v) { return static_cast<std::uint16_t>(v); }

// A picture is 320 * 200 = 64000 bytes, one byte a pixel, and the enumerator's value is its
// position in the file, so id 2 starts at byte 128000. The bytes go straight into the screen
// memory and cover whatever the previous sample left there, which is why a screen function calls
// this before it draws.
void picture(assets::ScreenId id) {
  std::ifstream in(res_path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(id) * 64000);
  // A file that cannot be opened and one that ends too early both land here. The fill covers the
  // whole screen, so a partly read picture does not show through.
  if (!in.read(reinterpret_cast<char*>(gfx::screen_base()), 64000)) {
    // Without the pictures the images still show, on a plain grey.
    std::fill(gfx::screen_base(), gfx::screen_base() + 64000, std::uint8_t{19});
  }
}

// A negative h leaves the alignment of an earlier call in force, so the order of calls matters: a
// second caption line often relies on the first. When h is given, v must be given too, because
// both are set together and the default -1 would become 255.
void text(int x, int y, int colour, std::string_view utf8, int h = -1, int v = -1) {
  std::string bytes;
  cp866::from_utf8(utf8, bytes);
  if (h >= 0) gfx::set_text_align(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(v));
  gfx::set_color(u16(colour));
  gfx::draw_text_at(s16(x), s16(y), bytes);
}

// The key is a pixel colour to leave out. Screen pixels are bytes, so keys such as 777 and 711
// match none of them and serve for drawing an image opaque.
void blit(int x, int y, const gfx::StoredImage& image, int key) {
  gfx::blit_image(u16(x), u16(y), image, u16(key));
}

void fill(int colour, int x1, int y1, int x2, int y2) {
  gfx::set_color(u16(colour));
  gfx::fill_rect(x1, y1, x2, y2);
}

// Glyphs one pixel apart with their bottoms on row y; align 0, 1 or 2.
void digits(int x, int y, int align, std::string_view s) {
  // The first pass measures the string, counting one gap pixel after each glyph, the last
  // included. Characters without a glyph are skipped in both passes and take no room.
  int total = 0;
  for (char c : s)
    if (const auto* g = assets::digit_glyph(c)) total += g->width() + 1;
  // For "12" the glyphs are 5 and 7 wide, so total is 6 + 8 = 14. With align 2 they start at x -
  // 14 and x - 8, the last inked column is x - 2, and the closing gap falls on x - 1. With align 1
  // the pen starts at -7.
  int pen = align == 0 ? 0 : align == 1 ? -(total / 2) : -total;
  for (char c : s) {
    if (const auto* g = assets::digit_glyph(c)) {
      // Subtracting height - 1 keeps the baseline level for glyphs of different height: with y =
      // 64, a 12-row glyph starts at 53 and the 13-row "5" at 52, and both end on row 64.
      blit(x + pen, y - (g->height() - 1), *g, 1);
      pen += g->width() + 1;
    }
  }
}

Screen menu() {
  picture(assets::ScreenId::MENU);
  gfx::set_text_style(font, 0, 4);
  const auto items = shell::menu_items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The third item stands in for the one under the cursor, so that both bar images appear. Its
    // bar is at y = 30 + 40 = 70.
    const bool selected = i == 2;
    const int y = static_cast<int>(20 * i);
    blit(76, 30 + y, selected ? assets::MENU_BAR_SELECTED : assets::MENU_BAR_NORMAL, 777);
    gfx::set_text_align(1, 1);
    gfx::set_color(selected ? 0 : 15);
    gfx::draw_text_at(160, s16(39 + y), items[i].caption);
  }
  Screen s;
  std::copy(gfx::screen_base(), gfx::screen_base() + 64000, s.begin());
  return s;
}

// The screen functions share one screen memory, so the finished picture has to be copied out
// before the next one draws over it.
Screen capture() {
  Screen s;
  std::copy(gfx::screen_base(), gfx::screen_base() + 64000, s.begin());
  return s;
}

// Each row holds the four operations that lead from one number of a five-number series to the
// next.
const char* const ALGORITHMS[10][4] = {{"-1", "+2", "-1", "+2"}, {"+5", "-2", "+5", "-2"},
                                       {"+8", "+8", "+8", "+8"}, {"+2", "*2", "+2", "*2"},
                                       {"/2", "/2", "/2", "/2"}, {"/2", "-8", "/2", "-8"},
                                       {"+3", "+5", "+7", "+9"}, {"-3", "*2", "-3", "*2"},
                                       {"*2", "-3", "*2", "-3"}, {"*1", "*2", "*3", "*4"}};
const char* const SERIES[10][5] = {{"1", "1", "2", "6", "24"},    {"1", "5", "9", "13", "17"},
                                   {"1", "3", "7", "13", "21"},   {"1", "5", "6", "10", "11"},
                                   {"1", "5", "2", "6", "3"},     {"25", "24", "22", "19", "15"},
                                   {"1", "3", "6", "8", "16"},    {"12", "9", "18", "15", "30"},
                                   {"20", "24", "12", "16", "8"}, {"1", "4", "3", "6", "5"}};

Screen series_match() {
  picture(assets::ScreenId::MATCHING);
  gfx::set_text_style(font, 0, 4);
  text(96, 25, 1, "Для указанного ряда чисел", 1, 0);
  text(96, 38, 1, "выбери подходящий алгоритм.");
  blit(43, 70, assets::SERIES_BOX_NORMAL, 23);
  const char* prompt[] = {"224", "112", "56", "28", "14"};
  for (int i = 0; i < 5; ++i) text(56 + 20 * i, 74, i % 2 == 0 ? 14 : 15, prompt[i], 1, 2);
  for (int b = 0; b < 10; ++b) {
    // Row 4 is shown as chosen because its four "/2" steps produce the prompt: 224, 112, 56, 28,
    // 14.
    const bool hi = b == 4;
    const int y = 17 + 17 * b;
    for (int k = 0; k < 4; ++k) {
      blit(215 + 23 * k, y, hi ? assets::OP_BOX_SELECTED : assets::OP_BOX_NORMAL, 23);
      // A box is 21 pixels wide and the pitch is 23, which leaves a two-pixel gap. The first box
      // covers 215 to 235 and the second starts at 238, so the dash fills 236 and 237. Four boxes
      // need three dashes.
      if (k < 3) {
        gfx::set_color(15);
        gfx::draw_line(236 + 23 * k, y + 6, 237 + 23 * k, y + 6);
      }
      text(226 + 23 * k, y + 4, hi ? 0 : 15, ALGORITHMS[b][k], 1, 2);
    }
    // Rows are labelled with digit keys: 1 to 9, then 0 for the tenth, since (9 + 1) % 10 is 0.
    text(205, y + 4, hi ? 10 : 1, std::to_string((b + 1) % 10), 1, 2);
  }
  blit(57, 126, assets::RIGHT_BANNER, 777);
  return capture();
}

Screen reverse_match() {
  picture(assets::ScreenId::MATCHING);
  gfx::set_text_style(font, 0, 4);
  text(96, 25, 1, "Для указанного алгоритма", 1, 0);
  text(96, 38, 1, "выбери подходящий ряд чисел.");
  const char* ops[] = {"+2", "*2", "+2", "*2"};
  for (int k = 0; k < 4; ++k) {
    blit(48 + 23 * k, 70, assets::OP_BOX_NORMAL, 23);
    // The same two-pixel link as in series_match(), here for boxes starting at x = 48: the first
    // ends at 68 and the next begins at 71.
    if (k < 3) {
      gfx::set_color(15);
      gfx::draw_line(69 + 23 * k, 76, 70 + 23 * k, 76);
    }
    text(59 + 23 * k, 74, 15, ops[k], 1, 2);
  }
  for (int b = 0; b < 10; ++b) {
    // Row 6 follows the operations shown on the left: 1 + 2 = 3, 3 * 2 = 6, 6 + 2 = 8, 8 * 2 = 16.
    const bool hi = b == 6;
    const int y = 17 + 17 * b;
    blit(205, y, hi ? assets::SERIES_BOX_SELECTED : assets::SERIES_BOX_NORMAL, 23);
    for (int i = 0; i < 5; ++i)
      text(218 + 20 * i, y + 4, i % 2 == 0 ? 0 : (hi ? 15 : 7), SERIES[b][i], 1, 2);
    text(200, y + 4, hi ? 10 : 1, std::to_string((b + 1) % 10), 1, 2);
  }
  blit(47, 126, assets::WRONG_BANNER, 777);
  return capture();
}

Screen ordering() {
  picture(assets::ScreenId::ORDERING);
  gfx::set_text_style(font, 0, 4);
  text(160, 20, 1, "Расставь действия по порядку:", 1, 1);
  fill(197, 26, 42, 298, 151);
  const char* steps[] = {"Вдеть нитку в иголку", "Завязать узелок", "Приложить пуговицу",
                         "Пришить пуговицу",     "Закрепить нитку", "Отрезать нитку"};
  for (int i = 0; i < 6; ++i) {
    text(50, 57 + 10 * i, 15, steps[i], 0, 1);
    // The boxes are 11 rows high but only 10 apart, so each one overdraws the bottom row of the
    // box above and neighbours share a border.
    blit(26, 51 + 10 * i, i == 3 ? assets::ANSWER_BOX_ACTIVE : assets::ANSWER_BOX, 777);
    // The last two boxes get no number, which shows the exercise while it is still being answered.
    if (i < 4) text(30, 59 + 10 * i, i == 3 ? 0 : 15, std::to_string(i == 3 ? 4 : 6 - i), 0, 0);
  }
  text(160, 47, 15, "Как пришить пуговицу", 1, 1);
  blit(127, 167, assets::RIGHT_BANNER, 777);
  return capture();
}

Screen series_completion() {
  picture(assets::ScreenId::SERIES);
  gfx::set_text_style(font, 0, 4);
  text(160, 20, 15, "Догадайся, по какому алгоритму записаны", 1, 0);
  text(160, 33, 15, "числовые ряды. Запиши недостающие числа.");
  const char* rows[2][4] = {{"2", "4", "6", "8"}, {"10", "20", "30", "40"}};
  for (int k = 0; k < 5; ++k) {
    blit(47 + 50 * k, 57, assets::NUMBER_BOX, 111);
    // Only the first four boxes hold given numbers. The fifth is left for the answers drawn after
    // the loop, 10 and 50, which continue the steps of 2 and 10.
    if (k < 4) {
      text(61 + 50 * k, 73, 15, rows[0][k], 1, 1);
      text(61 + 50 * k, 89, 15, rows[1][k], 1, 1);
    }
  }
  text(260, 75, 15, "10", 1, 0);
  text(252, 91, 14, "50", 0, 0);  // being typed
  blit(117, 126, assets::WRONG_BANNER, 777);
  return capture();
}

// Here kind is a result of kind_image(), not an index into LABELS. The output image is 58 pixels
// wide against 42 for the others, so moving it left by half the difference, 8, centres it on the
// same column. The label position ignores shift and stays at anchor + 22.
void block(int kind, int anchor, int top, const char* label, int key, int shift) {
  const gfx::StoredImage& image = kind == 0   ? assets::TERMINAL_BLOCK
                                  : kind == 4 ? assets::OUTPUT_BLOCK
                                              : assets::PROCESS_BLOCK;
  blit(kind == 4 ? anchor - shift : anchor, top, image, key);
  text(anchor + 22, top + (kind == 4 ? 9 : 10), 15, label, 1, 1);
}

// Takes the same anchor and top as the block above it. With blocks 23 rows apart, the shaft runs
// from top + 18 to top + 22, the row just before the next block, and anchor + 21 is the middle of
// a 42-pixel block.
void arrow(int anchor, int top) {
  gfx::set_color(193);
  gfx::draw_line(anchor + 21, top + 18, anchor + 21, top + 22);
  gfx::draw_line(anchor + 19, top + 20, anchor + 21, top + 22);
  gfx::draw_line(anchor + 23, top + 20, anchor + 21, top + 22);
}

const char* const LABELS[6] = {"НАЧАЛО", "9", "*9", "/3", "ВЫВОД", "КОНЕЦ"};
// Maps the six steps of a flowchart to three pictures: the first and last share the terminal
// block, step 4 is the output block, and the rest are process blocks.
int kind_image(int kind) { return kind == 0 || kind == 5 ? 0 : kind == 4 ? 4 : 1; }

Screen flowchart_build() {
  picture(assets::ScreenId::FLOWCHART_BUILD);
  gfx::set_text_style(font, 0, 4);
  text(255, 16, 5, "* - умножить", 1, 1);
  text(255, 26, 5, "/ - делить");
  // The two tables go together by index: three places on the left, then three on the right. A key
  // cap, 17 pixels wide, fits between the columns: in the top row the left slot ends at 79, the
  // caps cover 80 to 96 and 100 to 116, and the right slot starts at 117.
  const int slots[6][2] = {{10, 0}, {0, 20}, {10, 40}, {105, 0}, {115, 20}, {105, 40}};
  const int caps[6][2] = {{10, 0}, {0, 20}, {10, 40}, {30, 0}, {40, 20}, {30, 40}};
  const char* keys = "654123";
  // Maps a slot to the step lying in it, so slot 0 shows LABELS[3], "/3". Each of the six steps
  // occurs once.
  const int dealt[6] = {3, 0, 5, 1, 4, 2};
  for (int i = 0; i < 6; ++i) {
    const int x = slots[i][0], y = slots[i][1];
    // The slot is painted before the block, because the block's pixels of colour 204 are left out
    // and the slot colour shows there.
    fill(111, x + 12, y + 110, x + 69, y + 128);
    block(kind_image(dealt[i]), x + 20, y + 110, LABELS[dealt[i]], 204, 8);
  }
  for (int i = 0; i < 6; ++i) {
    blit(caps[i][0] + 70, caps[i][1] + 110, assets::KEY_CAP, 711);
    text(caps[i][0] + 79, caps[i][1] + 118, 15, std::string(1, keys[i]), 1, 1);
  }
  for (int r = 0; r < 5; ++r) {
    block(kind_image(r), 233, 50 + 23 * r, LABELS[r], 204, 7);
    if (r < 4) arrow(233, 50 + 23 * r);
  }
  fill(158, 20, 45, 185, 70);
  // The expression is right-aligned and the answer left-aligned at neighbouring columns, so they
  // read as one line: 9*9/3=27.
  digits(117, 64, 2, "9*9/3=");
  digits(118, 64, 0, "27");
  return capture();
}

Screen flowchart_read() {
  picture(assets::ScreenId::FLOWCHART_READ);
  gfx::set_text_style(font, 0, 4);
  text(265, 16, 15, "* - умножить", 1, 1);
  text(265, 26, 15, "/ - делить");
  const char* labels[6] = {"НАЧАЛО", "100", "-49", "*2", "ВЫВОД", "КОНЕЦ"};
  for (int r = 0; r < 6; ++r) {
    // Key 777 draws the blocks opaque here, unlike the 204 used in flowchart_build().
    block(kind_image(r), 55, 49 + 23 * r, labels[r], 777, 8);
    if (r < 5) arrow(55, 49 + 23 * r);
  }
  fill(14, 20, 12, 180, 30);
  text(110, 17, 1, "Реши этот пример", 1, 1);
  text(110, 25, 1, "и запиши ответ.");
  fill(120, 152, 50, 290, 85);
  digits(250, 72, 2, "100-49*2=");
  digits(251, 72, 0, "2");
  blit(203, 105, assets::RIGHT_BANNER, 777);
  return capture();
}

Screen grade() {
  picture(assets::ScreenId::FLOWCHART_BUILD);
  // White, the panel's key colour 15, is skipped, so the picture underneath remains visible at
  // those pixels.
  blit(97, 55, assets::GRADE_PANEL, 15);
  digits(187, 84, 0, "12");
  digits(187, 104, 0, "1");
  return capture();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: image_samples <algo.res> <samples.png> [scale]\n";
    return 2;
  }
  res_path = argv[1];
  // Text that is not a number gives 0 from atoi and is raised to 1, as are negative values.
  // Without the argument the scale is 3.
  const int scale = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  // These steps come before any sample is drawn: the screen memory must be available, and font
  // must hold the registered handle.
  platform::testkit::start_headless_for_tests();
  gfx::enter_graphics_mode();
  gfx::set_palette(assets::FIXED_PALETTE);
  font = gfx::register_font(assets::MAIN_FONT_DATA);

  // A braced list is evaluated from left to right, so each function finishes and returns its copy
  // before the next one reuses the screen.
  const std::vector<Screen> screens = {menu(),
                                       series_match(),
                                       reverse_match(),
                                       ordering(),
                                       series_completion(),
                                       flowchart_build(),
                                       flowchart_read(),
                                       grade()};
  constexpr int GAP = 12, COLUMNS = 2;
  // Rounds up, so an odd screen still gets a row: 8 screens take 4 rows, 9 would take 5. At scale
  // 3 the canvas for 8 is 12 + 2 * 972 = 1956 wide and 12 + 4 * 612 = 2460 high.
  const int rows = (static_cast<int>(screens.size()) + COLUMNS - 1) / COLUMNS;
  tools::RgbCanvas canvas(GAP + COLUMNS * (320 * scale + GAP), GAP + rows * (200 * scale + GAP), 40,
                          40, 48);
  // Widens a 6-bit palette level to 8 bits by repeating its top bits at the bottom, so the ends of
  // the range are reached exactly: 0 stays 0, 32 becomes 130 and 63 becomes 255.
  auto eight = [](std::uint8_t v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); };
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const int x0 = GAP + static_cast<int>(i % COLUMNS) * (320 * scale + GAP);
    const int y0 = GAP + static_cast<int>(i / COLUMNS) * (200 * scale + GAP);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        // The palette is a flat list of red, green and blue, so colour 5 starts at entry 15.
        const auto at =
            static_cast<std::size_t>(screens[i][static_cast<std::size_t>(y * 320 + x)]) * 3;
        canvas.fill(x0 + x * scale, y0 + y * scale, scale, scale, eight(assets::FIXED_PALETTE[at]),
                    eight(assets::FIXED_PALETTE[at + 1]), eight(assets::FIXED_PALETTE[at + 2]));
      }
  }
  if (!tools::write_png(argv[2], canvas)) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
