/*
 * Checks the fixed text table of the ordering exercise against a second, hand-written list of
 * facts. TASK_TABLE holds the index of each task's first slot in TASK_SLOTS; the steps follow from
 * there, then an "END" marker, then the title. The tests walk that layout, measure its extremes
 * and look at the raw bytes, since texts are stored as CP866 and converted to UTF-8 just for
 * comparison or messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "exercises/ordering/task_catalogue.h"
#include "text/cp866.h"

namespace exercises::ordering {
namespace {

struct TaskFacts {
  std::string_view title;
  std::size_t steps;
  std::string_view first, last;
};

// The titles, step counts and the first and last step of every task, in play order.
const TaskFacts FACTS[TASK_COUNT] = {
    {"Пришивание пуговицы."_cp866, 6, "Взять кусочек нитки."_cp866, "Пришить пуговицу."_cp866},
    {"Приготовление уроков."_cp866, 6, "Сесть за стол."_cp866,
     "Сложить школьные вещи в портфель."_cp866},
    {"Посадка розы."_cp866, 4, "На дно горшка уложить мелкие камешки."_cp866, "Полить розу."_cp866},
    {"Мороженое \"Фантазия.\""_cp866, 4, "Развести какао со сгущеным молоком."_cp866,
     "Заморозить в морозильнике."_cp866},
    {"Горячий бутерброд с сыром."_cp866, 4, "Нарезать хлеб тонкими ломтиками."_cp866,
     "Запечь в духовке."_cp866},
    {"Крем \"Ореховый.\""_cp866, 5, "Измельчить орехи, добавить сахар."_cp866,
     "Готовую смесь уложить в вазочки."_cp866},
    {"Коктейль \" Вишня со сливками.\""_cp866, 5, "Охладить вишневый сок и сливки."_cp866,
     "Бокал украсить сахарным ободком."_cp866},
    {"Фруктовый коктейль."_cp866, 5, "Мелко нарезать банан и персик."_cp866,
     "Коктейль посыпать тертым кокосом."_cp866},
    {"Торт Загадка."_cp866, 7, "Испечь бисквитный корж с орехами."_cp866,
     "Украсить торт розочками из крема."_cp866},
    {"Прогулка в зимний лес."_cp866, 9, "Сесть в автобус."_cp866, "Уехать домой."_cp866},
    {"Работа за компьютером."_cp866, 8, "Сесть на стул."_cp866,
     "Встать. Задвинуть за собой стул."_cp866},
};

TEST(TaskCatalogue, TasksFollowOneAnotherWithEndAndTitle) {
  // The running slot is where the next task must begin. Task 1 starts at 0 with 6 steps, so "END"
  // is slot 6, its title slot 7 and task 2 starts at 8. The eleven tasks hold 63 steps, and two
  // extra slots each give 63 + 22 = 85.
  std::size_t slot = 0;
  for (std::size_t k = 0; k < TASK_COUNT; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(TASK_TABLE[k], slot);
    const std::size_t first = TASK_TABLE[k];
    EXPECT_EQ(step_count(first), FACTS[k].steps);
    EXPECT_EQ(TASK_SLOTS[first + FACTS[k].steps], "END");
    EXPECT_EQ(task_title(first), FACTS[k].title);
    EXPECT_EQ(TASK_SLOTS[first + FACTS[k].steps + 1], FACTS[k].title);
    EXPECT_EQ(step_text(first, 0), FACTS[k].first);
    EXPECT_EQ(step_text(first, FACTS[k].steps - 1), FACTS[k].last);
    slot = first + FACTS[k].steps + 2;
  }
  EXPECT_EQ(slot, SLOT_COUNT) << "85 slots, no gap";
}

TEST(TaskCatalogue, StepCountsAndLengths) {
  std::size_t most = 0, fewest = MAX_STEPS, longest_step = 0, longest_title = 0;
  std::string_view longest_step_text, longest_title_text;
  for (std::size_t k = 0; k < TASK_COUNT; ++k) {
    const std::size_t first = TASK_TABLE[k], n = step_count(first);
    most = std::max(most, n);
    fewest = std::min(fewest, n);
    std::set<std::string_view> texts;
    for (std::size_t s = 0; s < n; ++s) {
      const std::string_view t = step_text(first, s);
      EXPECT_NE(t, "END");
      EXPECT_LE(t.size(), 255u);
      // Steps must be distinct within a task because the end-to-end helpers find a step's number
      // by comparing its text; a repeated text would have two numbers.
      EXPECT_TRUE(texts.insert(t).second) << "task " << k + 1 << " repeats a step";
      if (t.size() > longest_step) longest_step = t.size(), longest_step_text = t;
    }
    if (task_title(first).size() > longest_title)
      longest_title = task_title(first).size(), longest_title_text = task_title(first);
  }
  EXPECT_EQ(most, 9u);
  EXPECT_EQ(fewest, 4u);
  // Sizes are bytes, and CP866 uses one byte per character, so 37 is also the number of characters
  // drawn. The same text in UTF-8 would be longer.
  EXPECT_EQ(longest_step, 37u);
  EXPECT_EQ(longest_step_text, "На дно горшка уложить мелкие камешки."_cp866);
  EXPECT_EQ(longest_title, 30u);
  EXPECT_EQ(longest_title_text, FACTS[6].title);
}

TEST(TaskCatalogue, DisplayWordKeepsItsLatinE) {
  const std::string_view step = step_text(TASK_TABLE[10], 2);
  EXPECT_EQ(cp866::to_utf8(step), "Отодвинуться от дисплeя на 70 см.");
  const std::size_t at = step.find("диспл"_cp866);
  ASSERT_NE(at, std::string_view::npos);
  // "диспл" takes five bytes, so offset 5 is the letter after it. It must be the Latin e, 0x65,
  // which looks the same as the Cyrillic one but is a different byte.
  EXPECT_EQ(static_cast<unsigned char>(step[at + 5]), 0x65);
  EXPECT_EQ(step.find("дисплея"_cp866), std::string_view::npos) << "no Cyrillic е there";
}

TEST(TaskCatalogue, EveryTextIsCp866AndShowsAsWritten) {
  // Titles with their quotes exactly as shown on screen.
  EXPECT_EQ(cp866::to_utf8(task_title(TASK_TABLE[3])), "Мороженое \"Фантазия.\"");
  EXPECT_EQ(cp866::to_utf8(task_title(TASK_TABLE[5])), "Крем \"Ореховый.\"");
  EXPECT_EQ(cp866::to_utf8(task_title(TASK_TABLE[6])), "Коктейль \" Вишня со сливками.\"");
  for (std::string_view slot : TASK_SLOTS)
    for (char c : slot) {
      // Where char is signed, Cyrillic bytes would be negative and fail the range checks below.
      const auto b = static_cast<unsigned char>(c);
      // Accepts printable ASCII, then the CP866 ranges for А to п and for р to я with Ё and ё. The
      // bytes 0xB0 to 0xDF between them are box-drawing characters and must not occur.
      EXPECT_TRUE((b >= 0x20 && b < 0x7F) || (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1))
          << cp866::to_utf8(slot);
    }
}

}  // namespace
}  // namespace exercises::ordering
