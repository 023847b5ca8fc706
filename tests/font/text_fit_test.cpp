// Every text the program shows, drawn where the program draws it, stays in
// the room it has there: captions in their bars, steps left of x 298,
// prompts in their boxes, labels in their blocks.
#include <algorithm>

#include "program_texts.h"
#include "screen_fixture.h"

namespace {

class TextFitTest : public FontScreenTest {};

TEST_F(TextFitTest, EveryProgramTextStaysInItsRoom) {
  int checked = 0;
  for (const auto& screen : specimen::program_screens()) {
    for (const auto& t : screen.texts) {
      SCOPED_TRACE(screen.name + ": \"" + cp866::to_utf8(t.text) + "\"");
      clear();
      gfx::set_text_style(font, 0, t.size);
      gfx::set_text_align(t.align_h, t.align_v);
      gfx::set_color(15);
      gfx::draw_text_at(t.x, t.y, t.text);
      const auto ink = ink_bounds();
      ASSERT_LE(ink[0], ink[2]) << "nothing drawn";
      EXPECT_GE(ink[0], t.room.x1);
      EXPECT_GE(ink[1], t.room.y1);
      EXPECT_LE(ink[2], t.room.x2);
      EXPECT_LE(ink[3], t.room.y2);
      ++checked;
    }
  }
  EXPECT_GT(checked, 150);
}

// The judged figures themselves: the pen after the longest step stops left of
// x 298, each menu caption measures at most the 170 pixels of its bar.
TEST_F(TextFitTest, LongestStepAndCaptionsMeasureWithinTheirPlaces) {
  int widest_step = 0;
  for (const auto& task : specimen::ordering_tasks()) {
    for (const auto& step : task.steps)
      widest_step = std::max<int>(widest_step, gfx::text_width(step));
    EXPECT_LE(gfx::text_width(task.title), 298 - 26 + 1) << cp866::to_utf8(task.title);
  }
  EXPECT_LT(50 + widest_step, 298);
  for (const char* caption : {"Алгоритмы. Часть 1", "Алгоритмы. Часть 6", "ВЫХОД"})
    EXPECT_LE(gfx::text_width(cp(caption)), 170) << caption;
}

// The tasks as the fit checks read them from the exercise's catalogue.
TEST(OrderingTexts, AllElevenTasksAreRead) {
  const auto& tasks = specimen::ordering_tasks();
  ASSERT_EQ(tasks.size(), 11u);
  std::size_t slots = 0;
  for (const auto& t : tasks) slots += t.steps.size() + 2;
  EXPECT_EQ(slots, 85u);
  const std::string& display = tasks[10].steps[2];
  EXPECT_EQ(std::count(display.begin(), display.end(), 'e'), 1) << "the Latin e of \"дисплeя\"";
}

}  // namespace
