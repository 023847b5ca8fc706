/*
 * Describes sample states of the program's screens as data and draws nothing itself.
 * program_screens calls the builders in turn; a builder starts a ScreenTexts with a name and a
 * background picture, then appends backdrops and texts, partly through helpers that add choice
 * rows or flowchart blocks to the same object. Each text carries its position, style and the
 * rectangle it has to stay in. List order matters, because the specimen sheet paints all backdrops
 * first and then the texts, each list from front to back.
 */
#include "program_texts.h"

#include "assets/screen_ids.h"
#include "assets/stored_images.h"
#include "exercises/ordering/task_catalogue.h"
#include "shell/menu_items.h"
#include "text/cp866.h"

namespace specimen {
namespace {

std::string s(std::string_view cp866_text) { return std::string(cp866_text); }

std::string digits(int n) { return std::to_string(n); }

// The null image is what marks a backdrop as a plain fill; its key is then unused.
Backdrop fill(Rect r, std::uint8_t color) { return {r, color, nullptr, gfx::COLOR_KEY_NONE}; }

// Rect includes both corners, hence the - 1: an image 20 pixels wide at x 26 ends at x 45. The
// backdrop keeps a pointer to img, so the image must outlive it; the fill colour 0 has no effect
// while an image is set.
Backdrop image(int x, int y, const gfx::StoredImage& img, std::uint16_t key) {
  const auto x1 = static_cast<std::int16_t>(x), y1 = static_cast<std::int16_t>(y);
  return {{x1, y1, static_cast<std::int16_t>(x + img.width() - 1),
           static_cast<std::int16_t>(y + img.height() - 1)},
          0,
          &img,
          key};
}

}  // namespace

const std::vector<OrderingTask>& ordering_tasks() {
  namespace ord = exercises::ordering;
  // Built on the first call and kept for the rest of the run, so the returned reference and
  // references to single tasks stay valid.
  static const std::vector<OrderingTask> tasks = [] {
    std::vector<OrderingTask> out;
    // Tasks keep the order of the table, so an index into the result is also a position in
    // TASK_TABLE.
    for (const std::uint8_t first : ord::TASK_TABLE) {
      OrderingTask task{std::string(ord::task_title(first)), {}};
      for (std::size_t i = 0; i < ord::step_count(first); ++i)
        task.steps.emplace_back(ord::step_text(first, i));
      out.push_back(std::move(task));
    }
    return out;
  }();
  return tasks;
}

namespace {

// The numeric value of the id serves as the picture's index in the resource file, where the
// specimen sheet multiplies it by the size of one screen.
constexpr int picture_of(assets::ScreenId id) { return static_cast<int>(id); }

// The full 320 by 200 screen, as the room of texts that have no tighter box around them.
constexpr Rect SCREEN{0, 0, 319, 199};

// Bars stand 20 rows apart from y 30. The text point lies 9 rows below the bar's top and the room
// starts one row below it: item 2 has its bar at y 70, its text at y 79 and the rows 71 to 85 as
// room.
ScreenTexts menu_screen() {
  ScreenTexts screen{"menu", picture_of(assets::ScreenId::MENU), {}, {}};
  const auto items = shell::menu_items();
  for (std::size_t n = 0; n < items.size(); ++n) {
    const int i = static_cast<int>(n);
    const std::string text(items[n].caption);
    const auto top = static_cast<std::int16_t>(30 + 20 * i);
    // Item 1 stands for the selected bar: black on the light bar.
    screen.backdrops.push_back(image(76, top,
                                     i == 1 ? assets::MENU_BAR_SELECTED : assets::MENU_BAR_NORMAL,
                                     gfx::COLOR_KEY_NONE));
    screen.texts.push_back(
        {text,
         160,
         static_cast<std::int16_t>(39 + 20 * i),
         1,
         1,
         4,
         static_cast<std::uint8_t>(i == 1 ? 0 : 15),
         {77, static_cast<std::int16_t>(top + 1), 244, static_cast<std::int16_t>(top + 15)}});
  }
  return screen;
}

// task_index counts from 0 and must be below the number of ordering tasks; the screen's name shows
// it counted from 1.
ScreenTexts ordering_screen(std::size_t task_index) {
  const OrderingTask& task = ordering_tasks()[task_index];
  ScreenTexts screen{"ordering " + std::to_string(task_index + 1),
                     picture_of(assets::ScreenId::ORDERING),
                     {fill({26, 42, 298, 151}, 197)},
                     {}};
  screen.texts.push_back(
      {s("Расставь действия по порядку:"_cp866), 160, 20, 1, 1, 4, 1, {0, 0, 319, 41}});
  screen.texts.push_back({task.title, 160, 47, 1, 1, 4, 15, {26, 42, 298, 52}});
  for (std::size_t i = 0; i < task.steps.size(); ++i) {
    // base is the baseline of the typed number, two rows below the point on which the step's text
    // is centred. For i = 2 it is 79, the text point is at y 77 and the room covers rows 71 to 81.
    // The next room starts at row 81, so neighbouring rooms share one row.
    const auto base = static_cast<std::int16_t>(59 + 10 * i);
    // Steps start at x 50 and end left of x 298; a line has the rows of its own pitch.
    screen.texts.push_back(
        {task.steps[i],
         50,
         static_cast<std::int16_t>(57 + 10 * i),
         0,
         1,
         4,
         15,
         {50, static_cast<std::int16_t>(base - 8), 297, static_cast<std::int16_t>(base + 2)}});
    // The number typed into the box in front of the line.
    screen.backdrops.push_back(
        image(26, 51 + 10 * static_cast<int>(i), assets::ANSWER_BOX, gfx::COLOR_KEY_NONE));
    // The ninth line shows 10 instead of 9, so a catalogue task with nine steps also puts a
    // two-digit number to the test in the narrow answer box.
    screen.texts.push_back({digits(static_cast<int>(i + 1 == 9 ? 10 : i + 1)),
                            30,
                            base,
                            0,
                            0,
                            4,
                            15,
                            {27, static_cast<std::int16_t>(51 + 10 * i + 1), 44,
                             static_cast<std::int16_t>(61 + 10 * i - 1)}});
  }
  return screen;
}

// Both stages use one layout with different spacing: five columns 50 pixels apart or six columns
// 40 apart. The last box starts at x 247 either way, as 47 + 4 * 50 and 47 + 5 * 40 are equal.
ScreenTexts series_screen(bool stage2) {
  ScreenTexts screen{
      stage2 ? "series stage 2" : "series stage 1", picture_of(assets::ScreenId::SERIES), {}, {}};
  screen.texts.push_back(
      {s("Догадайся, по какому алгоритму записаны"_cp866), 160, 20, 1, 0, 4, 15, SCREEN});
  screen.texts.push_back(
      {s("числовые ряды. Запиши недостающие числа."_cp866), 160, 33, 1, 0, 4, 15, SCREEN});
  const int step = stage2 ? 40 : 50;
  // row1 and row2 must have the same length within a stage, since the loop below runs over row1
  // and uses its index for both.
  const std::vector<std::string> row1 =
      stage2 ? std::vector<std::string>{"4", "8", "16", "32", "64", "128"}
             : std::vector<std::string>{"2", "12", "30", "40", "58"};
  const std::vector<std::string> row2 =
      stage2 ? std::vector<std::string>{"31", "25", "19", "13", "7", "1"}
             : std::vector<std::string>{"21", "25", "19", "23", "17"};
  for (std::size_t k = 0; k < row1.size(); ++k) {
    const auto left = static_cast<std::int16_t>(47 + static_cast<int>(k) * step);
    screen.backdrops.push_back(image(left, 57, assets::NUMBER_BOX, 111));
    // Columns from the fifth on hold typed answers: one column in stage 1, two in stage 2.
    const bool answer = k >= 4;
    // Answers are set one pixel further left than shown numbers. In the fifth column of stage 1
    // the box starts at x 247, the room spans x 248 to 272 and the answer is centred on x 260, the
    // middle of that room.
    const auto cx = static_cast<std::int16_t>((answer ? 60 : 61) + static_cast<int>(k) * step);
    // Both numbers of a column share this room, which bounds the box as a whole and not each line
    // in it.
    const Rect room{static_cast<std::int16_t>(left + 1), 58, static_cast<std::int16_t>(left + 25),
                    102};
    // Shown numbers are centred on their point; typed answers stand on their baseline.
    screen.texts.push_back({row1[k], cx, static_cast<std::int16_t>(answer ? 75 : 73), 1,
                            static_cast<std::uint8_t>(answer ? 0 : 1), 4,
                            static_cast<std::uint8_t>(answer ? 14 : 15), room});
    screen.texts.push_back({row2[k], cx, static_cast<std::int16_t>(answer ? 91 : 89), 1,
                            static_cast<std::uint8_t>(answer ? 0 : 1), 4,
                            static_cast<std::uint8_t>(answer ? 14 : 15), room});
  }
  // The hint for the widest answer, bold at size 8 in the feedback area.
  screen.backdrops.push_back(fill({117, 126, 210, 142}, 112));
  const std::string hint = stage2 ? "128" : "58";
  screen.texts.push_back({hint, 160, 136, 1, 1, 8, 1, {117, 126, 210, 142}});
  // The same text one pixel to the right thickens the strokes. It is an entry of its own, so the
  // shifted copy is held to the room as well.
  screen.texts.push_back({hint, 161, 136, 1, 1, 8, 1, {117, 126, 210, 142}});
  return screen;
}

// Appends ten rows of choices, 17 pixels apart from y 17 to y 170, to whatever the screen already
// holds. series_choices selects rows of five numbers; otherwise each row is a chain of four
// operations in separate boxes.
void matching_choice_rows(ScreenTexts& screen, bool series_choices) {
  const char* ops[10][4] = {{"-1", "+2", "-1", "+2"}, {"+5", "-2", "+5", "-2"},
                            {"+8", "+8", "+8", "+8"}, {"+2", "*2", "+2", "*2"},
                            {"/2", "/2", "/2", "/2"}, {"/2", "-8", "/2", "-8"},
                            {"+3", "+5", "+7", "+9"}, {"-3", "*2", "-3", "*2"},
                            {"*2", "-3", "*2", "-3"}, {"*1", "*2", "*3", "*4"}};
  // The rows of the two tables are not paired by index. The first series, 1 1 2 6 24, comes from
  // multiplying by 1, 2, 3 and 4, which is the last row of ops.
  const char* series[10][5] = {{"1", "1", "2", "6", "24"},    {"1", "5", "9", "13", "17"},
                               {"1", "3", "7", "13", "21"},   {"1", "5", "6", "10", "11"},
                               {"1", "5", "2", "6", "3"},     {"25", "24", "22", "19", "15"},
                               {"1", "3", "6", "8", "16"},    {"12", "9", "18", "15", "30"},
                               {"20", "24", "12", "16", "8"}, {"1", "4", "3", "6", "5"}};
  for (int b = 0; b < 10; ++b) {
    const auto y = static_cast<std::int16_t>(17 + 17 * b);
    const bool lit = b == 0;  // the first row stands for the highlighted choice
    if (series_choices) {
      screen.backdrops.push_back(
          image(205, y, lit ? assets::SERIES_BOX_SELECTED : assets::SERIES_BOX_NORMAL, 23));
      for (int i = 0; i < 5; ++i) {
        // The five numbers sit in cells 20 pixels wide that touch without overlapping: x 208 to
        // 227, then 228 to 247, and so on. A number too wide for its cell would run into its
        // neighbour's.
        const auto cx = static_cast<std::int16_t>(218 + 20 * i);
        screen.texts.push_back(
            {series[b][i],
             cx,
             static_cast<std::int16_t>(y + 4),
             1,
             2,
             4,
             static_cast<std::uint8_t>(i % 2 == 0 ? 0
                                       : lit      ? 15
                                                  : 7),
             {static_cast<std::int16_t>(cx - 10), static_cast<std::int16_t>(y + 1),
              static_cast<std::int16_t>(cx + 9), static_cast<std::int16_t>(y + 11)}});
      }
      // Labels run from 1 to 9 and then 0 for the tenth row, so one digit is enough. The room ends
      // at x 204, just before the box at x 205.
      screen.texts.push_back({digits((b + 1) % 10),
                              200,
                              static_cast<std::int16_t>(y + 4),
                              1,
                              2,
                              4,
                              static_cast<std::uint8_t>(lit ? 10 : 1),
                              {194, y, 204, static_cast<std::int16_t>(y + 12)}});
    } else {
      for (int k = 0; k < 4; ++k) {
        // Boxes are 23 pixels apart. For k = 3 the box starts at x 284, the text is centred on x
        // 295 and the room spans x 285 to 303, inside the box's left edge.
        const auto left = static_cast<std::int16_t>(215 + 23 * k);
        screen.backdrops.push_back(
            image(left, y, lit ? assets::OP_BOX_SELECTED : assets::OP_BOX_NORMAL, 23));
        screen.texts.push_back(
            {ops[b][k],
             static_cast<std::int16_t>(226 + 23 * k),
             static_cast<std::int16_t>(y + 4),
             1,
             2,
             4,
             static_cast<std::uint8_t>(lit ? 0 : 15),
             {static_cast<std::int16_t>(left + 1), static_cast<std::int16_t>(y + 1),
              static_cast<std::int16_t>(left + 19), static_cast<std::int16_t>(y + 11)}});
      }
      screen.texts.push_back({digits((b + 1) % 10),
                              205,
                              static_cast<std::int16_t>(y + 4),
                              1,
                              2,
                              4,
                              static_cast<std::uint8_t>(lit ? 10 : 1),
                              {199, y, 213, static_cast<std::int16_t>(y + 12)}});
    }
  }
}

// The two variants swap prompt and choices: normally a number series is given and operations are
// offered, in reverse a chain of operations is given and series are offered.
ScreenTexts matching_screen(bool reverse) {
  ScreenTexts screen{reverse ? "reverse matching" : "series matching",
                     picture_of(assets::ScreenId::MATCHING),
                     {},
                     {}};
  const Rect prompt_room{0, 0, 197, 45};
  if (reverse) {
    screen.texts.push_back({s("Для указанного алгоритма"_cp866), 96, 25, 1, 0, 4, 1, prompt_room});
    screen.texts.push_back(
        {s("выбери подходящий ряд чисел."_cp866), 96, 38, 1, 0, 4, 1, prompt_room});
    // Applied in turn to 1, these operations give 1 4 3 6 5, the last series among the choices,
    // which is labelled 0.
    const char* ops[4] = {"+3", "-1", "+3", "-1"};
    for (int k = 0; k < 4; ++k) {
      const auto left = static_cast<std::int16_t>(48 + 23 * k);
      screen.backdrops.push_back(image(left, 70, assets::OP_BOX_NORMAL, 23));
      screen.texts.push_back(
          {ops[k],
           static_cast<std::int16_t>(59 + 23 * k),
           74,
           1,
           2,
           4,
           15,
           {static_cast<std::int16_t>(left + 1), 71, static_cast<std::int16_t>(left + 19), 81}});
    }
  } else {
    screen.texts.push_back({s("Для указанного ряда чисел"_cp866), 96, 25, 1, 0, 4, 1, prompt_room});
    screen.texts.push_back(
        {s("выбери подходящий алгоритм."_cp866), 96, 38, 1, 0, 4, 1, prompt_room});
    screen.backdrops.push_back(image(43, 70, assets::SERIES_BOX_NORMAL, 23));
    // Each number is half of the one before, which matches the row of four "/2" among the choices,
    // labelled 5.
    const char* numbers[5] = {"224", "112", "56", "28", "14"};
    for (int i = 0; i < 5; ++i) {
      const auto cx = static_cast<std::int16_t>(56 + 20 * i);
      screen.texts.push_back(
          {numbers[i],
           cx,
           74,
           1,
           2,
           4,
           static_cast<std::uint8_t>(i % 2 == 0 ? 14 : 15),
           {static_cast<std::int16_t>(cx - 10), 71, static_cast<std::int16_t>(cx + 9), 81}});
    }
  }
  // reverse is passed on as series_choices, because a prompt made of operations needs series to
  // choose from.
  matching_choice_rows(screen, reverse);
  // The hint: the number of the right choice, doubled for a shadow, at size 10.
  screen.backdrops.push_back(fill({47, 126, 138, 142}, 112));
  // The shadow in colour 167 has to come first, since later texts are painted over earlier ones.
  // The front in colour 160 lies one pixel up and to the left, and each colour is listed twice,
  // one row apart, for heavier strokes.
  screen.texts.push_back({"10", 94, 134, 1, 1, 10, 167, {47, 126, 138, 142}});
  screen.texts.push_back({"10", 94, 135, 1, 1, 10, 167, {47, 126, 138, 142}});
  screen.texts.push_back({"10", 93, 133, 1, 1, 10, 160, {47, 126, 138, 142}});
  screen.texts.push_back({"10", 93, 134, 1, 1, 10, 160, {47, 126, 138, 142}});
  return screen;
}

// One block of a flowchart with its label; kind 0 to 5 from "НАЧАЛО" to "КОНЕЦ".
void block_label(ScreenTexts& screen, int kind, std::int16_t anchor_x, std::int16_t top,
                 int output_shift, std::uint16_t key, const std::string& label, bool shown) {
  // An output block is wider and starts output_shift pixels left of the anchor, while the text
  // point stays at anchor_x + 22 for each kind, so the labels of a column line up. With anchor 55
  // and shift 8 the output block starts at x 47 and a process block at x 55, and both labels are
  // centred on x 77.
  const bool output = kind == 4, terminal = kind == 0 || kind == 5;
  const auto left = static_cast<std::int16_t>(output ? anchor_x - output_shift : anchor_x);
  const auto right = static_cast<std::int16_t>(left + (output ? 57 : 41));
  // A hidden block gets no backdrop, but its text is listed all the same, so its fit can be
  // checked without being drawn.
  if (shown)
    screen.backdrops.push_back(image(left, top,
                                     output     ? assets::OUTPUT_BLOCK
                                     : terminal ? assets::TERMINAL_BLOCK
                                                : assets::PROCESS_BLOCK,
                                     key));
  // Inside the outline: terminal ovals and the slanted output block lose their ends.
  const int inset = output ? 6 : terminal ? 3 : 1;
  screen.texts.push_back(
      {label,
       static_cast<std::int16_t>(anchor_x + 22),
       static_cast<std::int16_t>(top + (output ? 9 : 10)),
       1,
       1,
       4,
       15,
       {static_cast<std::int16_t>(left + inset), static_cast<std::int16_t>(top + 2),
        static_cast<std::int16_t>(right - inset), static_cast<std::int16_t>(top + 15)},
       shown});
}

// kind must be 0 to 5, as it indexes the array directly. The caller's three strings are the labels
// of kinds 1 to 3; the others are fixed.
std::string block_text(int kind, const char* start, const char* first, const char* second) {
  const std::string labels[6] = {s("НАЧАЛО"_cp866), start,           first, second,
                                 s("ВЫВОД"_cp866),  s("КОНЕЦ"_cp866)};
  return labels[kind];
}

// One flowchart column: blocks anchored at anchor_x, rows from top_y.
void flowchart_labels(ScreenTexts& screen, std::int16_t anchor_x, std::int16_t top_y,
                      int output_shift, std::uint16_t key, const char* start, const char* first,
                      const char* second) {
  // The row number doubles as the block's kind, so a column holds each kind once, from top to
  // bottom. Rows are 23 pixels apart: with top_y 50 the last block starts at y 165.
  for (int r = 0; r < 6; ++r)
    block_label(screen, r, anchor_x, static_cast<std::int16_t>(top_y + 23 * r), output_shift, key,
                block_text(r, start, first, second), true);
}

// Combines three groups on one screen: the key caps, the choice slots on both sides of them with a
// sample deal, and a completed flowchart at the right.
ScreenTexts flow_build_screen() {
  ScreenTexts screen{"flowchart building",
                     picture_of(assets::ScreenId::FLOWCHART_BUILD),
                     {fill({20, 12, 180, 30}, 14)},
                     {}};
  const Rect legend{213, 13, 305, 30};
  screen.texts.push_back({s("* - умножить"_cp866), 255, 16, 1, 1, 4, 5, legend});
  screen.texts.push_back({s("/ - делить"_cp866), 255, 26, 1, 1, 4, 5, legend});
  const Rect prompt{21, 13, 179, 29};
  screen.texts.push_back({s("Составь блок схему"_cp866), 100, 17, 1, 1, 4, 1, prompt});
  screen.texts.push_back({s("для примера."_cp866), 100, 25, 1, 1, 4, 1, prompt});
  // caps and labels run in parallel: the cap at offset 10, 0 carries 6 and the one at 30, 40
  // carries 3. An image starts at its offset plus 70, 110, and its character is centred 9 pixels
  // right of and 8 below that corner.
  const int caps[6][2] = {{10, 0}, {0, 20}, {10, 40}, {30, 0}, {40, 20}, {30, 40}};
  const char* labels = "654123";
  for (int i = 0; i < 6; ++i) {
    const auto x = static_cast<std::int16_t>(caps[i][0] + 70),
               y = static_cast<std::int16_t>(caps[i][1] + 110);
    screen.backdrops.push_back(image(x, y, assets::KEY_CAP, 711));
    screen.texts.push_back(
        {std::string(1, labels[i]),
         static_cast<std::int16_t>(caps[i][0] + 79),
         static_cast<std::int16_t>(caps[i][1] + 118),
         1,
         1,
         4,
         15,
         {static_cast<std::int16_t>(x + 2), static_cast<std::int16_t>(y + 2),
          static_cast<std::int16_t>(x + 14), static_cast<std::int16_t>(y + 12)}});
  }
  // The six choice slots; the deal puts any block into any slot.
  const int slots[6][2] = {{10, 0}, {0, 20}, {10, 40}, {105, 0}, {115, 20}, {105, 40}};
  // Lists all 36 pairs of slot and block, so each label is checked in each slot, and shows one
  // block per slot. The shown kind is (i + 2) % 6: slot 0 gets kind 2 and slot 4 gets kind 0, and
  // over the six slots each kind appears once.
  for (int i = 0; i < 6; ++i)
    for (int kind = 0; kind < 6; ++kind)
      block_label(screen, kind, static_cast<std::int16_t>(slots[i][0] + 20),
                  static_cast<std::int16_t>(slots[i][1] + 110), 8, 204,
                  block_text(kind, "100", "-21", "*3"), kind == (i + 2) % 6);
  // The output block is shifted by 7 pixels in this column but by 8 in the slots, which is why the
  // shift is an argument.
  flowchart_labels(screen, 233, 50, 7, 204, "100", "-21", "*3");
  return screen;
}

// The variants differ in the screen's name and the two prompt lines; fills, legend and flowchart
// are the same for both.
ScreenTexts flow_read_screen(bool answer_prompt) {
  ScreenTexts screen{answer_prompt ? "flowchart reading, answer" : "flowchart reading, example",
                     picture_of(assets::ScreenId::FLOWCHART_READ),
                     {fill({20, 12, 180, 30}, 14), fill({152, 50, 290, 85}, 120)},
                     {}};
  const Rect legend{200, 0, 319, 40};
  screen.texts.push_back({s("* - умножить"_cp866), 265, 16, 1, 1, 4, 15, legend});
  screen.texts.push_back({s("/ - делить"_cp866), 265, 26, 1, 1, 4, 15, legend});
  const Rect prompt{21, 13, 179, 29};
  if (answer_prompt) {
    screen.texts.push_back({s("Реши этот пример"_cp866), 110, 17, 1, 1, 4, 1, prompt});
    screen.texts.push_back({s("и запиши ответ."_cp866), 110, 25, 1, 1, 4, 1, prompt});
  } else {
    screen.texts.push_back({s("По блок-схеме"_cp866), 110, 17, 1, 1, 4, 1, prompt});
    screen.texts.push_back({s("запиши пример."_cp866), 110, 25, 1, 1, 4, 1, prompt});
  }
  // The blocks are placed without a colour key here, unlike on the building screen, so their
  // images cover the whole rectangle.
  flowchart_labels(screen, 55, 49, 8, gfx::COLOR_KEY_NONE, "100", "-49", "/11");
  return screen;
}

}  // namespace

// The order of this list is the order of the pages on the specimen sheet. Screens with two states
// appear once for each value of their flag.
std::vector<ScreenTexts> program_screens() {
  std::vector<ScreenTexts> screens;
  screens.push_back(menu_screen());
  for (std::size_t t = 0; t < ordering_tasks().size(); ++t) screens.push_back(ordering_screen(t));
  screens.push_back(series_screen(false));
  screens.push_back(series_screen(true));
  screens.push_back(matching_screen(false));
  screens.push_back(matching_screen(true));
  screens.push_back(flow_build_screen());
  screens.push_back(flow_read_screen(false));
  screens.push_back(flow_read_screen(true));
  return screens;
}

}  // namespace specimen
