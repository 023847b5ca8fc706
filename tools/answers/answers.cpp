// Writes the teacher's answer keys (docs/answers.ru.md) from the exercises'
// own catalogues, so the keys always say what the program accepts. It also
// checks the catalogues against their arithmetic (a matching algorithm makes
// its series, an example's answer is its value) and fails on a mismatch.
//   answers OUT.md
#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "example_arithmetic.h"
#include "exercises/flowchart/example_catalogue.h"
#include "exercises/matching/match_tables.h"
#include "exercises/ordering/task_catalogue.h"
#include "exercises/series/series_catalogue.h"
#include "shell/exercise_table.h"
#include "text/cp866.h"

namespace {

namespace fc = exercises::flowchart;
namespace mt = exercises::matching;
namespace ord = exercises::ordering;
namespace ser = exercises::series;
using tools::apply;
using tools::number;
using tools::order_remark;
using tools::value_of;

// The catalogues hold CP866 and the Markdown is UTF-8, so captions, titles, steps and block labels
// go through here; the literals in this code are UTF-8 already and must not.
std::string utf8(std::string_view cp866_text) { return cp866::to_utf8(cp866_text); }

// Section headings are the menu's own captions, items 0 to 5.
std::string heading(std::size_t item, std::string_view what) {
  return "## " + utf8(shell::EXERCISES[item].caption) + ": " + std::string(what) + "\n\n";
}

// What a stage of the item is called, with a capital: «Серия».
std::string stage_heading(std::size_t item) {
  // A copy, so that changing the first letter leaves the shared table alone.
  std::string word(shell::EXERCISES[item].stage_word);
  // CP866 puts а..п at A0..AF, р..я at E0..EF; their capitals at 80..9F.
  if (!word.empty()) {
    // Codes from 80 up are negative where char is signed, and the range checks below would then
    // miss them.
    auto& c = reinterpret_cast<unsigned char&>(word[0]);
    // For example с is E1, and E1 less 50 is 91, the capital С. The first line's results end at
    // 8F, so the second line cannot shift the same letter again.
    if (c >= 0xA0 && c <= 0xAF) c = static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xEF) c = static_cast<unsigned char>(c - 0x50);
  }
  return utf8(word);
}

// Inside backticks Markdown leaves "*" alone, so texts put through here need no escaping.
std::string code(std::string_view s) { return "`" + std::string(s) + "`"; }

// Writes the typographic minus, not a hyphen: -3 becomes "−3", and 0 becomes "+0".
std::string signed_step(int d) {
  return d < 0 ? "−" + std::to_string(-d) : "+" + std::to_string(d);
}

// Set by mismatch and read by main only after the last section, so one run reports each mismatch
// it meets before it fails.
bool failed = false;
void mismatch(const std::string& what) {
  std::fprintf(stderr, "answers: %s\n", what.c_str());
  failed = true;
}

// The rule of a row of numbers, described from the numbers themselves: the
// same step each time, the same factor, or two steps taking turns.
std::string rule_of(const std::vector<int>& row) {
  // Needs at least two numbers. d holds the steps between neighbours, one fewer than the numbers:
  // 1 3 4 6 gives 2 1 2.
  std::vector<int> d;
  for (std::size_t i = 1; i < row.size(); ++i) d.push_back(row[i] - row[i - 1]);
  // A factor has to be whole, and the test for zero must come first, since it guards the
  // remainder. For 2 6 18 the factor starts as possible because 6 divides by 2.
  bool same = true, turns = true, factor = row[0] != 0 && row[1] % row[0] == 0;
  for (std::size_t i = 1; i < d.size(); ++i) {
    same = same && d[i] == d[0];
    // Steps at even places are held against the first, those at odd places against the second: 2 1
    // 2 1 passes, 2 1 3 does not.
    turns = turns && d[i] == d[i % 2];
  }
  const int f = factor ? row[1] / row[0] : 0;
  // The first two numbers only suggest the factor; each later pair must confirm it, and the loop
  // stops at the first that does not.
  for (std::size_t i = 1; factor && i < row.size(); ++i) factor = row[i] == row[i - 1] * f;
  // The order matters: equal steps also count as taking turns, and a constant row is also "×1", so
  // the plainest rule is tried first. With only two numbers this line always returns, which keeps
  // d[1] below within bounds. A row that fits no rule gets an empty cell.
  if (same) return signed_step(d[0]) + " каждый раз";
  if (factor) return "×" + std::to_string(f) + " каждый раз";
  if (turns) return "по очереди " + signed_step(d[0]) + " и " + signed_step(d[1]);
  return "";
}

std::string joined(std::span<const services::NumberText> texts, std::string_view sep = " ") {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : std::string(sep)) + std::string(t.text());
  return out;
}

// --- the sections -------------------------------------------------------------

void ordering(std::ostream& out) {
  out << heading(0, "правильный порядок действий")
      << "Шаги каждого задания программа показывает в случайном порядке, и при каждом показе "
         "он другой, поэтому здесь нет готовых номеров для окошек. Ниже шаги стоят в "
         "правильном порядке. Чтобы проверить ответ, найдите в списке шаг каждой строки экрана: "
         "в окошке перед ним должен стоять его номер из списка.\n\n"
         "Задания идут всегда в этом порядке.\n\n";
  for (std::size_t k = 0; k < ord::TASK_COUNT; ++k) {
    // TASK_TABLE gives the place in the catalogue by which the title and steps are looked up; k
    // supplies only the printed task number.
    const std::size_t first = ord::TASK_TABLE[k];
    out << "### Задание " << k + 1 << ". " << utf8(ord::task_title(first)) << "\n\n";
    for (std::size_t s = 0; s < ord::step_count(first); ++s)
      out << s + 1 << ". " << utf8(ord::step_text(first, s)) << "\n";
    out << "\n";
  }
}

// A template, so that the two stages' tables may differ in type. Each task must offer two rows of
// NumberText, and the stage number only chooses between singular and plural in the table's
// heading.
template <typename Task>
void series_stage(std::ostream& out, const Task& tasks, int stage) {
  out << "| задание | ряд | на экране | "
      << (stage == 1 ? "недостающее число" : "недостающие числа")
      << " | правило |\n|---|---|---|---|---|\n";
  for (std::size_t t = 0; t < tasks.size(); ++t)
    for (int r = 0; r < 2; ++r) {
      const auto& row = tasks[t].rows[r];
      std::vector<int> numbers;
      for (const auto& n : row) numbers.push_back(number(n.text()));
      // The first SHOWN_NUMBERS of a row are on the screen and the rest are the answers, so a row
      // must be at least that long.
      const std::span<const services::NumberText> all(row);
      // The separator between answers closes the bold and opens it again: 7 and 9 come out as
      // **7**, **9**. The rule is worked out from the whole row, answers included.
      out << "| " << t + 1 << " | " << (r == 0 ? "верхний" : "нижний") << " | "
          << joined(all.first(ser::SHOWN_NUMBERS)) << " | **"
          << joined(all.subspan(ser::SHOWN_NUMBERS), "**, **") << "** | " << rule_of(numbers)
          << " |\n";
    }
  out << "\n";
}

void series(std::ostream& out) {
  out << heading(1, "недостающие числа")
      << "Задания идут всегда в этом порядке. Число засчитывается, только если оно записано "
         "точно так: «010» вместо «10» — ошибка. Правило в последнем столбце — для учителя, "
         "программа его не показывает.\n\n"
      << "### Первый этап\n\n";
  series_stage(out, ser::STAGE1_TASKS, 1);
  out << "### Второй этап\n\n";
  series_stage(out, ser::STAGE2_TASKS, 2);
}

// The key of choice number n (1 to 10): the tenth is labelled 0.
std::string choice(int n) { return n == 10 ? "10 (клавиша 0)" : std::to_string(n); }

// Replays the algorithm from the first number of the series and compares after each operation: 3
// with *2 and -1 must be followed by 6 and 5. The series needs one number more than the algorithm
// has operations. A division that is not exact counts as not fitting.
bool produces(const mt::MatchPair& algorithm, const mt::MatchPair& series) {
  int n = number(series.series[0].text());
  for (std::size_t k = 0; k < mt::ALGORITHM_LENGTH; ++k) {
    const auto next = apply(n, algorithm.algorithm[k].text());
    if (!next || *next != number(series.series[k + 1].text())) return false;
    n = *next;
  }
  return true;
}

// The same pairs serve as questions and as the list of choices. Unless reverse is set, a question
// shows its series and asks for an algorithm; reverse swaps the halves.
void matching(std::ostream& out, std::size_t item, const mt::MatchTable& pairs, bool reverse) {
  out << heading(item, reverse ? "верный ряд к алгоритму" : "верный алгоритм к ряду")
      << "Вопросы идут всегда в этом порядке, и список из десяти "
      << (reverse ? "рядов" : "алгоритмов")
      << " справа на экране тоже всегда один и тот же. Номер — это цифра слева от строки "
         "списка; десятая строка обозначена нулём.\n\n";
  out << (reverse ? "| вопрос | алгоритм на экране | верный номер | ряд |\n"
                  : "| вопрос | ряд на экране | верный номер | алгоритм |\n")
      << "|---|---|---|---|\n";
  for (std::size_t q = 0; q < pairs.size(); ++q) {
    const mt::MatchPair& asked = pairs[q];
    // Answers count from 1, so 3 means pairs[2]; an answer must lie between 1 and the number of
    // pairs.
    const mt::MatchPair& right = pairs[asked.answer - 1];
    // produces takes the algorithm's pair first, and reverse decides whether that is the question
    // or the choice. A mismatch is recorded and the row still written, so the remaining questions
    // are checked too.
    if (!produces(reverse ? asked : right, reverse ? right : asked))
      mismatch(utf8(shell::EXERCISES[item].caption) + ", вопрос " + std::to_string(q + 1) +
               ": the answer does not fit");
    const std::string series_text = code(joined(reverse ? right.series : asked.series));
    const std::string algorithm_text = code(joined(reverse ? asked.algorithm : right.algorithm));
    out << "| " << q + 1 << " | " << (reverse ? algorithm_text : series_text) << " | **"
        << choice(asked.answer) << "** | " << (reverse ? series_text : algorithm_text) << " |\n";
  }
  out << "\n";
}

// The remark on an example whose answer is not what the blocks give one
// after the other.
std::string remark(const fc::FlowExample& e) {
  // Also the check of the stored answer, so each example written has to pass through here. The
  // comparison is between texts: a value of 7 matches "7" but not "07", and an example without a
  // whole value is a mismatch.
  const auto value = value_of(e);
  if (!value || std::to_string(*value) != e.answer.text())
    mismatch(example_text(e) + ": the stored answer is not its value");
  return order_remark(e);
}

// The blocks top to bottom; "*" escaped, as Markdown would read it as emphasis.
std::string chart(const fc::FlowExample& e) {
  std::string out;
  for (std::uint8_t k = 0; k < fc::BLOCK_COUNT; ++k) {
    if (k) out += " → ";
    // Going byte by byte is sound in UTF-8, because the bytes of a multi-byte character are all 80
    // or above and cannot equal "*".
    for (char c : utf8(fc::block_label(static_cast<fc::BlockKind>(k), e)))
      out += c == '*' ? std::string("\\*") : std::string(1, c);
  }
  return out;
}

// build swaps the chart and example columns, so that what the pupil is given stands before what
// the pupil has to enter.
void flowcharts(std::ostream& out, std::size_t item, const std::array<fc::ExampleSet, 3>& sets,
                bool build) {
  out << heading(item, build ? "блок-схемы и ответы" : "примеры и ответы");
  if (build)
    out << "Блоки внизу экрана программа раскладывает в случайном порядке, и при каждом "
           "показе цифры рядом с ними другие, поэтому здесь нет готовой последовательности "
           "цифр. Схема сверху вниз всегда такая, как в столбце «блоки схемы»: ученик нажимает "
           "цифры рядом с блоками в этом порядке.\n\n";
  else
    out << "Пример засчитывается, только если он записан точно так, как в столбце «пример»: "
           "без пробелов и без знака «=».\n\n";
  out << "Примеры идут всегда в этом порядке. Ответ программа ждёт по правилам порядка "
         "действий (умножение и деление раньше сложения и вычитания); где это не то же, что "
         "выполнить блоки один за другим, сказано в последнем столбце.\n\n";
  // The loop below follows the sets, not the table, so without this check a different number of
  // stages in the menu would go unnoticed.
  if (sets.size() != static_cast<std::size_t>(shell::EXERCISES[item].stages))
    mismatch(utf8(shell::EXERCISES[item].caption) + ": the sets are not the table's stages");
  for (std::size_t s = 0; s < sets.size(); ++s) {
    out << "### " << stage_heading(item) << " " << s + 1 << "\n\n"
        << (build ? "| № | пример | блоки схемы сверху вниз | ответ | заметка |\n"
                  : "| № | блоки схемы | пример | ответ | заметка |\n")
        << "|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < fc::EXAMPLES_PER_SET; ++i) {
      const fc::FlowExample& e = sets[s].examples[i];
      const std::string text = code(example_text(e));
      out << "| " << i + 1 << " | " << (build ? text : chart(e)) << " | "
          << (build ? chart(e) : text) << " | **" << e.answer.text() << "** | " << remark(e)
          << " |\n";
    }
    out << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: answers OUT.md\n");
    return 64;
  }
  // The sections are gathered in memory, so a mismatch leaves any existing output file untouched.
  std::ostringstream out;
  out << "# Алгоритмы. Ответы\n\n"
         "Ответы ко всем шести упражнениям. Они взяты из самой программы, когда её собирают, "
         "и всегда совпадают с тем, что она проверяет. Как программа оценивает ответы, "
         "рассказано в [руководстве для учителя](guide.ru.md).\n\n";
  ordering(out);
  series(out);
  matching(out, 2, mt::SERIES_ALGORITHM_PAIRS, false);
  matching(out, 3, mt::ALGORITHM_SERIES_PAIRS, true);
  flowcharts(out, 4, fc::BUILD_SETS, true);
  flowcharts(out, 5, fc::READ_SETS, false);
  // Must follow the last section, since the checks run while the text is being made. The exit
  // codes tell the cases apart: 1 for a mismatch, 64 for wrong usage, 74 for a failed write.
  if (failed) return 1;
  std::string text = out.str();
  // Each section ends with an empty line, so the text ends in two newlines here.
  text.pop_back();  // one newline at the end
  // Binary mode keeps the newlines the same on every platform.
  std::ofstream file(argv[1], std::ios::binary);
  file << text;
  // The flush brings out errors still hidden in the buffer; a file that could not be opened fails
  // here too.
  if (!file.flush()) {
    std::fprintf(stderr, "answers: cannot write %s\n", argv[1]);
    return 74;
  }
  return 0;
}
