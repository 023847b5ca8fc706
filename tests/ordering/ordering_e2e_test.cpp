/*
 * Plays the ordering exercise from the menu in headless runs and checks the trace they leave.
 * Tests that need the right answers grow a Planner script: deal(k) replays the script so far to
 * learn task k, and only then are the keys for that task appended. This order matters, because a
 * deal depends on the timing of the keys before it. The finished script is run once more, and
 * verdicts, grades, screens and the path of the cursor are read from that last run.
 */
#include "ordering_e2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exercises/ordering/task_catalogue.h"
#include "text/cp866.h"

namespace ordering_e2e {
namespace {

using exercises::ordering::TASK_COUNT;

// Converted from CP866 because the titles in a Deal are UTF-8. Table order is also the order in
// which the tasks are expected to come.
std::vector<std::string> catalogue_titles() {
  using namespace exercises::ordering;
  std::vector<std::string> titles;
  for (std::size_t k = 0; k < TASK_COUNT; ++k)
    titles.push_back(cp866::to_utf8(task_title(TASK_TABLE[k])));
  return titles;
}

std::vector<std::string> titles_of(const std::vector<Deal>& ds) {
  std::vector<std::string> out;
  for (const Deal& d : ds) out.push_back(d.title);
  return out;
}

// Lines being edited, in order: the rows of ANSWER_BOX_ACTIVE.
std::vector<int> edited_lines(const std::vector<TraceEvent>& images) {
  // A line entered again is listed again, so the result is the path of the cursor and not a set of
  // lines.
  std::vector<int> lines;
  for (const TraceEvent& e : images)
    if (e.str("name") == "ANSWER_BOX_ACTIVE") {
      EXPECT_EQ(e.num("x"), 26);
      lines.push_back(static_cast<int>((e.num("y") - 51) / 10));
    }
  return lines;
}

// All four coordinates and the colour must match, so a fill of another area, or of this one in
// another colour, is not counted.
int count_fill(const AlgoRun& run, long long x1, long long y1, long long x2, long long y2,
               long long color) {
  int n = 0;
  for (const TraceEvent& e : run.events("fill"))
    if (e.num("x1") == x1 && e.num("y1") == y1 && e.num("x2") == x2 && e.num("y2") == y2 &&
        e.num("color") == color)
      ++n;
  return n;
}

TEST(OrderingPlay, ElevenTasksWithWrongTriesEndInTheGrade) {
  Planner p;
  p.add(OPEN_PART1 + "wait 5 shot dealt\n");
  for (std::size_t k = 0; k < TASK_COUNT; ++k) {
    const Deal d = p.deal(k);
    ASSERT_FALSE(d.right.empty());
    const int n = static_cast<int>(d.right.size());
    if (k == 0) {
      // One wrong try: lines 0 and 1 swapped; then fix them from the last line.
      const std::vector<int> wrong = swapped(d.right);
      p.add("\"" + std::to_string(wrong[0]) + "\" shot typing wait 3 Enter\n");
      p.add(fill_with_enter({wrong.begin() + 1, wrong.end()}) + "shot wrong " + AFTER_VERDICT);
      // The checking Enter was pressed on the last line and a wrong verdict leaves the cursor
      // there, hence n - 1.
      p.add(refill_from(n - 1, d.right) + "shot right " + AFTER_VERDICT);
    } else if (k == 4) {
      // Two wrong tries: every box 1, then the swap; the numbers stay between tries.
      p.add(fill_with_enter(std::vector<int>(d.right.size(), 1)) + AFTER_VERDICT);
      p.add(refill_from(n - 1, swapped(d.right)) + AFTER_VERDICT);
      p.add(refill_from(n - 1, d.right) + AFTER_VERDICT);
    } else if (k == 9) {
      // Nine lines: Up on line 0 goes to line 8, Down there back to line 0.
      p.add("Up Down\n" + fill_with_enter(d.right) + AFTER_VERDICT);
    } else {
      p.add(fill_with_enter(d.right) + AFTER_VERDICT);
    }
  }
  p.add("shot grade\n" + CLOSE_LAST_GRADE);
  const AlgoRun run = p.run();

  EXPECT_EQ(run.exit_code, 0);
  const std::vector<Deal> ds = deals(run);
  EXPECT_EQ(titles_of(ds), catalogue_titles());
  // Grouped by task: task 1 takes two tries, tasks 2 to 4 one each, task 5 three, tasks 6 to 11
  // one each.
  EXPECT_EQ(verdicts(run.trace),
            "WR"
            "RRR"
            "WWR"
            "RRRRRR");
  // One fill per verdict: 2 + 3 + 3 + 6 = 14.
  EXPECT_EQ(count_fill(run, 117, 167, 206, 183, 112), 14) << "feedback cleared after every verdict";
  // One error in task 1 and two in task 5 make 3.
  EXPECT_EQ(grades(run), (Grades{{"3", "3"}}));
  // Must stop the test here if deals are short, as ds[9] and ds[10] are indexed next.
  ASSERT_EQ(ds.size(), TASK_COUNT);
  const std::vector<int> task10 =
      edited_lines(only(between(run, ds[9].first_event, ds[10].first_event), "image"));
  ASSERT_GE(task10.size(), 3u);
  EXPECT_EQ(std::vector<int>(task10.begin(), task10.begin() + 3), (std::vector<int>{0, 8, 0}));
  std::vector<long long> screens;
  for (const TraceEvent& e : run.events("screen")) screens.push_back(e.num("id"));
  EXPECT_EQ(screens, (std::vector<long long>{5, 2, 5}));
  EXPECT_TRUE(run.drew_text("Расставь действия по порядку:"));
}

// A count that wrapped at one byte would turn 256 errors into 0, which earns grade 5. The test
// makes exactly 256 errors and expects 255 with grade 1.
TEST(OrderingPlay, TheErrorCountStopsAt255InsteadOfWrappingToAPerfectGrade) {
  // A key during the pause ends it (and is flushed), so the tries go fast.
  const std::string wrong_again = "Enter wait 1 Space wait 1\n";
  Planner p;
  p.add(OPEN_PART1);
  for (std::size_t k = 0; k < TASK_COUNT; ++k) {
    const Deal d = p.deal(k);
    if (k == 0) {
      p.add(fill_with_enter(swapped(d.right)) + "wait 1 Space wait 1\n");
      // 255 repeats on top of the try above make 256. The numbers stay in their boxes, so Enter
      // alone gets the same wrong order judged again.
      for (int i = 1; i < 256; ++i) p.add(wrong_again);
      p.add(refill_from(static_cast<int>(d.right.size()) - 1, d.right) + AFTER_VERDICT);
    } else {
      p.add(fill_with_enter(d.right) + AFTER_VERDICT);
    }
  }
  p.add(CLOSE_LAST_GRADE);
  const AlgoRun run = p.run();
  EXPECT_EQ(run.exit_code, 0);
  const std::string judged = verdicts(run.trace);
  EXPECT_EQ(std::count(judged.begin(), judged.end(), 'W'), 256);
  EXPECT_EQ(grades(run), (Grades{{"255", "1"}}));
}

TEST(OrderingPlay, ZeroNegativeAndLettersCountAsNoNumber) {
  Planner p;
  p.add(OPEN_PART1);
  const Deal d = p.deal(0);
  // The path of lines expected below is written out for six lines.
  ASSERT_EQ(d.right.size(), 6u);
  // Lines 1..5 first; Enter then wraps to the empty line 0.
  p.add("Down\n" + fill_with_enter({d.right.begin() + 1, d.right.end()}));
  p.add("\"0\" Enter Up \"-1\" Enter Up \"q\" Enter Up Enter Up\n");
  p.add(type_number(d.right[0]) + AFTER_VERDICT + "Esc wait 5 Esc\n");
  const AlgoRun run = p.run();

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(verdicts(run.trace), "R");
  EXPECT_TRUE(grades(run).empty()) << "Esc leaves without a grade";
  const std::vector<Deal> ds = deals(run);
  ASSERT_EQ(ds.size(), 2u);
  EXPECT_EQ(edited_lines(only(between(run, ds[0].first_event, ds[1].first_event), "image")),
            (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 0}));

  // What stands in box 0 after each edit (white), and the typed "-1" in black.
  std::vector<std::string> box0, typed0;
  // A rejected entry is gone when the line is entered again, which is why the box shows "-1" after
  // "0" and not "0-1".
  for (const TraceEvent& e : only(between(run, ds[0].first_event, ds[1].first_event), "text")) {
    if (e.num("x") == 30 && e.num("y") == 59 && e.num("color") == 15) box0.push_back(e.str("text"));
    // Matched by row and colour without x, since "-" and "1" are drawn as separate texts.
    if (e.num("y") == 59 && e.num("color") == 0) typed0.push_back(e.str("text"));
  }
  const std::string right0 = std::to_string(d.right[0]);
  // (An empty box draws nothing, so the first and fifth edits leave no text.)
  EXPECT_EQ(box0, (std::vector<std::string>{"0", "-1", "Й", right0}));
  EXPECT_EQ(typed0, (std::vector<std::string>{"0", "-", "1", "Й", right0}));
  // The next task starts with empty boxes: box 0 shows nothing when entered
  // and nothing after Esc.
  for (const TraceEvent& e : only(between(run, ds[1].first_event, run.trace.size()), "text"))
    EXPECT_NE(e.num("x"), 30) << e.str("text");
}

TEST(OrderingPlay, ArrowsWrapAndTheSameNumberTwiceIsJudgedWrong) {
  Planner p;
  p.add(OPEN_PART1);
  const Deal d = p.deal(0);
  const int n = static_cast<int>(d.right.size());
  ASSERT_EQ(n, 6);
  p.add("Up Down Left Right Down\n");  // 0 -> 5 -> 0, 0, 0 -> 1
  p.add(fill_with_enter(std::vector<int>(5, 2)) + type_number(3) + AFTER_VERDICT);
  p.add(refill_from(0, d.right) + AFTER_VERDICT + "Esc wait 5 Esc\n");
  const AlgoRun run = p.run();

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(verdicts(run.trace), "WR");
  const std::vector<std::string> answered = typed_answers(run.trace);
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_EQ(answered[0], "3 2 2 2 2 2");  // line 0 typed last, the same number on five lines
  const std::vector<Deal> ds = deals(run);
  ASSERT_EQ(ds.size(), 2u);
  const std::vector<int> lines =
      edited_lines(only(between(run, ds[0].first_event, ds[1].first_event), "image"));
  ASSERT_GE(lines.size(), 12u);
  // Up, Down, Left, Right, Down; then Enter through lines 1..5 and 0 (check,
  // the wrong verdict keeps line 0); the refill goes Down from there.
  EXPECT_EQ(std::vector<int>(lines.begin(), lines.begin() + 12),
            (std::vector<int>{0, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0}));
}

TEST(OrderingPlay, EscInTaskSevenLeavesWithoutGradeAndTheNextRunStartsAfresh) {
  Planner p;
  p.add(OPEN_PART1);
  for (std::size_t k = 0; k < 6; ++k) {
    const Deal d = p.deal(k);
    // Gives the first run an error that must not show in the second run's grade. The refill starts
    // at 5, the last line of a six-line task, where the checking Enter left the cursor.
    if (k == 1)
      p.add(fill_with_enter(swapped(d.right)) + AFTER_VERDICT + refill_from(5, d.right) +
            AFTER_VERDICT);
    else
      p.add(fill_with_enter(d.right) + AFTER_VERDICT);
  }
  const Deal seventh = p.deal(6);
  p.add("\"1\" Esc wait 5 Enter\n");  // back in the menu, Часть 1 again
  // Deals are numbered through the whole trace: the interrupted run took 0 to 6, so task k of the
  // second run is deal 7 + k.
  for (std::size_t k = 0; k < TASK_COUNT; ++k)
    p.add(fill_with_enter(p.deal(7 + k).right) + AFTER_VERDICT);
  p.add(CLOSE_LAST_GRADE);
  const AlgoRun run = p.run();

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(seventh.title, catalogue_titles()[6]);
  std::vector<std::string> want = catalogue_titles();
  // Seven titles from the interrupted run, then the whole catalogue again.
  want.resize(7);
  const std::vector<std::string> all = catalogue_titles();
  want.insert(want.end(), all.begin(), all.end());
  EXPECT_EQ(titles_of(deals(run)), want);
  const std::string judged = verdicts(run.trace);
  EXPECT_EQ(std::count(judged.begin(), judged.end(), 'W'), 1);
  EXPECT_EQ(result_statuses(run), (std::vector<std::string>{"interrupted", "graded"}));
  EXPECT_EQ(grades(run), (Grades{{"0", "5"}})) << "one grade, for the second run only";
  std::vector<long long> screens;
  for (const TraceEvent& e : run.events("screen")) screens.push_back(e.num("id"));
  EXPECT_EQ(screens, (std::vector<long long>{5, 2, 5, 2, 5}));
}

TEST(OrderingPlay, F10AndAltXInAnAnswerFieldEndTheProgram) {
  for (const char* key : {"F10", "Alt+X"}) {
    SCOPED_TRACE(key);
    const AlgoRun run =
        run_algo(std::string(OPEN_PART1) + "wait 5 \"4\" wait 3 " + key + " wait 5 Esc Enter\n");
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_FALSE(run.events("exit").empty());
    EXPECT_EQ(run.events("exit").back().num("code"), 0);
    std::vector<long long> screens;
    for (const TraceEvent& e : run.events("screen")) screens.push_back(e.num("id"));
    EXPECT_EQ(screens, (std::vector<long long>{5, 2})) << "the menu is not shown again";
    // The last key read must be the exit key itself, so the Esc and Enter after it stayed unread.
    // The values are the scan codes of F10 and X. Wrapping one side in std::string compares the
    // text, not the pointers.
    EXPECT_EQ(run.events("key").back().num("code"), key == std::string("F10") ? 0x44 : 0x2D);
    EXPECT_TRUE(grades(run).empty());
  }
}

TEST(OrderingPlay, AnAnswerFieldWithoutHeapEndsTheProgram) {
  // Room for the font but not for the field's save-under (213 bytes).
  RunOptions small;
  small.extra_args = {"--heap-limit", "600"};
  const AlgoRun starved = run_algo(OPEN_PART1 + "wait 5 \"1\" Enter\n", small);
  EXPECT_TRUE(starved.drew_text("Алгоритмы. Часть 1")) << "the font itself must fit";
  EXPECT_EQ(starved.exit_code, 0);
  // The task is dealt and its first box drawn before the field fails, so each appears once
  // although the field reads no key.
  EXPECT_EQ(deals(starved).size(), 1u);
  EXPECT_EQ(starved.count_image("ANSWER_BOX_ACTIVE"), 1);
  EXPECT_EQ(starved.events("key").size(), 1u) << "only the menu's Enter was read";

  RunOptions enough;
  enough.extra_args = {"--heap-limit", "2000"};
  const AlgoRun fed = run_algo(OPEN_PART1 + "wait 5 \"1\" Esc wait 5 Esc\n", enough);
  EXPECT_EQ(fed.exit_code, 0);
  // The menu's Enter, the "1" and two Esc: with enough heap the field does read its keys.
  EXPECT_EQ(fed.events("key").size(), 4u);
}

// Clock and keys are the same in both runs, so the seed and the timing are too. Esc in the first
// task keeps each run to a single deal.
TEST(OrderingPlay, TheSameClockDealsTheSameTask) {
  RunOptions at;
  at.clock = "09:41:07";
  const std::string script = OPEN_PART1 + "wait 5 Esc wait 5 Esc\n";
  const std::vector<Deal> a = deals(run_algo(script, at));
  const std::vector<Deal> b = deals(run_algo(script, at));
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].right, b[0].right);
}

}  // namespace
}  // namespace ordering_e2e
