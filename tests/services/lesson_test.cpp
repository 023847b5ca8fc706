/*
 * Plays exercises the way a program would and checks what the lesson service reports about them.
 * An exercise is begun, stages begin, answers, hints and grades follow, and end_exercise says
 * whether the run counts as finished. What happened is then read from the trace, from the reports
 * for the page, or from observers added by the test. The current exercise and the named pupil are
 * state of the whole process, so the fixture resets the name before each test and ends the
 * exercise after it.
 */
#include "services/lesson.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "machine.h"
#include "platform/platform.h"
#include "services/background.h"
#include "services/digits.h"
#include "services/exercise.h"
#include "services/verdict.h"
#include "text/cp866.h"

namespace {

constexpr services::VerdictPlace PLACE = {47, 126, 47, 126, 138, 142};
constexpr std::string_view CAPTION = "Алгоритмы. Часть 3"_cp866;

// A name left from another test would add a pupil field to the results and break the exact
// comparisons. TearDown also runs after a failed ASSERT, so no exercise stays open; after a test
// that has ended its own, the second call finds nothing to end.
class Lesson : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_machine();
    services::set_named_pupil("");
  }
  void TearDown() override { services::end_exercise(); }
};

// As an exercise says them, with the banner, pause or panel that follows. A
// key ends each pause at once, so only advance_ticks moves the clock much.
void verdict(bool right) {
  // The answer is reported before the banner, so the pause cannot add to its latency.
  services::answer_judged(right, right ? "8" : "3");
  tk::push_key('7');
  services::show_verdict(right, PLACE);
}
void hint() {
  services::hint_taken();
  tk::push_key('7');
  services::verdict_pause();
}
// The grade panel empties the keyboard first and waits for a key typed after.
void grade(std::int16_t errors) {
  std::string error;
  // A key pushed beforehand would be lost when the panel empties the keyboard. The script delivers
  // Enter after a wait, when the panel is already listening.
  ASSERT_TRUE(tk::load_key_script("wait 1 Enter", error)) << error;
  services::grade_stage(errors);
}

// Gives the raw JSON value, so a string keeps its quotes: "\"interrupted\"". The value ends at the
// first comma or brace, which suits numbers, words and plain strings but would cut an array short.
// The quotes around the key keep "n" from matching inside a longer name.
std::string field(const std::string& line, const std::string& key) {
  const std::string at = "\"" + key + "\":";
  const auto from = line.find(at);
  if (from == std::string::npos) return "(none)";
  const auto start = from + at.size();
  return line.substr(start, line.find_first_of(",}", start) - start);
}

TEST_F(Lesson, AGradedStageCarriesItsVerdictsHintsAndTimeToTheTraceAndThePage) {
  services::begin_exercise("part3", CAPTION);
  services::stage_begins();
  tk::advance_ticks(183);  // 10.05 seconds
  verdict(false);
  tk::advance_ticks(91);
  hint();
  verdict(true);
  grade(1);
  // The clock runs at about 18.2 ticks a second from 12:00:00. 183 ticks are 10.05 seconds, shown
  // as latency 10.1 and time 12:00:10; 91 more are 5.0 seconds, the second latency. Together 274
  // ticks make 15.05, so the result says 15 seconds.
  const auto results = trace_of("result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], R"({"ev":"result","part":"part3","caption":"Алгоритмы. Часть 3","stage":1,)"
                        R"("status":"graded","errors":1,"grade":4,"right":1,"wrong":1,"hints":1,)"
                        R"("seconds":15,"date":"2000-01-01","time":"12:00:15"})");
  EXPECT_TRUE(services::end_exercise());

  // The page gets each judged answer and hint as it happens, then the result as traced.
  const auto& page = tk::reports();
  // Two answers, a hint and the result; the stage and left events appear only in the trace.
  ASSERT_EQ(page.size(), 4u);
  EXPECT_EQ(page[0],
            R"({"ev":"answer","part":"part3","stage":1,"n":1,"right":false,"latency":10.1,)"
            R"("date":"2000-01-01","time":"12:00:10","typed":"3"})");
  EXPECT_EQ(page[1], R"({"ev":"hint","part":"part3","stage":1})");
  EXPECT_EQ(field(page[2], "n"), "2");
  EXPECT_EQ(field(page[2], "right"), "true");
  EXPECT_EQ(field(page[2], "latency"), "5.0");  // since the answer before
  EXPECT_EQ(page[3], results[0]);

  // The trace has every event, the answers and hints as the page got them.
  std::vector<std::string> events;
  for (const auto& line : tk::trace_lines())
    for (const char* ev : {"stage", "question", "answer", "hint", "result", "left"})
      if (line.starts_with(std::string(R"({"ev":")") + ev + "\"")) events.push_back(ev);
  EXPECT_EQ(events,
            (std::vector<std::string>{"stage", "answer", "hint", "answer", "result", "left"}));
  EXPECT_EQ(trace_of("answer")[0], page[0]);
  EXPECT_EQ(trace_of("hint")[0], page[1]);
  EXPECT_EQ(trace_of("left")[0], R"({"ev":"left","part":"part3","finished":true})");
}

// How a run of an exercise ends decides which stages give a result and
// whether it counts as finished (what --part waits for).
TEST_F(Lesson, AStageWithoutAGradeCountsWhenSomethingHappenedInItOrNothingElseDid) {
  using Step = std::function<void()>;
  const Step screen = services::stage_begins;
  const Step right = [] { verdict(true); };
  const Step graded = [] { grade(0); };
  // An ungraded stage gives a result if it had an answer or a hint, or if the run has no other
  // result. So {screen} alone gives "1 interrupted", while {screen, graded, screen} gives nothing
  // for stage 2. Beginning another stage makes the ungraded one skipped; leaving makes it
  // interrupted. In these cases the run is finished when the last stage begun was graded.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> stages_and_statuses;
    bool finished;
  } const cases[] = {
      {"left at once", {screen}, {"1 interrupted"}, false},
      {"left with a hint", {screen, hint}, {"1 interrupted"}, false},
      {"left untouched after a grade", {screen, graded, screen}, {"1 graded"}, false},
      {"left after a grade and an answer",
       {screen, graded, screen, right},
       {"1 graded", "2 interrupted"},
       false},
      {"both stages graded", {screen, graded, screen, graded}, {"1 graded", "2 graded"}, true},
      {"the first stage skipped", {screen, right, screen, graded}, {"1 skipped", "2 graded"}, true},
      {"skipped untouched", {screen, screen, graded}, {"1 skipped", "2 graded"}, true},
  };
  for (const auto& c : cases) {
    // A new machine starts with an empty trace, so each case sees only its own results.
    fresh_machine();
    services::begin_exercise("part2", CAPTION);
    for (const auto& step : c.steps) step();
    EXPECT_EQ(services::end_exercise(), c.finished) << c.what;
    std::vector<std::string> got;
    for (const auto& line : trace_of("result")) {
      const std::string status = field(line, "status");
      got.push_back(field(line, "stage") + " " + status.substr(1, status.size() - 2));
    }
    EXPECT_EQ(got, c.stages_and_statuses) << c.what;
    // Without a grade nobody has passed in an error count, so the wrong answers stand for it.
    for (const auto& line : trace_of("result"))
      if (line.find("\"graded\"") == std::string::npos) {
        EXPECT_EQ(field(line, "grade"), "null") << c.what;
        EXPECT_EQ(field(line, "errors"), field(line, "wrong")) << c.what;
      }
  }
}

TEST_F(Lesson, AProgramEndedInsideAnExerciseGivesItsResultBeforeTheRunEnds) {
  services::begin_exercise("part5", CAPTION);
  services::stage_begins();
  verdict(false);
  // In tests the end of the process arrives as an exception, which exit_code_of turns into a code,
  // so the trace can still be read afterwards.
  EXPECT_EQ(exit_code_of([] { services::stop_program(); }), 0);
  const auto& lines = tk::trace_lines();
  ASSERT_EQ(trace_of("result").size(), 1u);
  EXPECT_EQ(field(trace_of("result")[0], "status"), "\"interrupted\"");
  EXPECT_EQ(field(trace_of("result")[0], "wrong"), "1");
  EXPECT_LT(std::find(lines.begin(), lines.end(), trace_of("result")[0]) - lines.begin(),
            std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
              return l.starts_with(R"({"ev":"exit")");
            }) - lines.begin());
  // A later end outside the exercise gives nothing more.
  fresh_machine();
  EXPECT_EQ(exit_code_of([] { services::stop_program(); }), 0);
  EXPECT_TRUE(trace_of("result").empty());
}

TEST_F(Lesson, NothingCountsOutsideAnExerciseAndANamedPupilGoesIntoEveryResult) {
  // The banners, pauses and the grade panel still run here, but with no exercise begun they leave
  // neither results nor reports.
  verdict(false);
  hint();
  grade(0);
  EXPECT_TRUE(trace_of("result").empty());
  EXPECT_TRUE(tk::reports().empty());

  services::set_named_pupil("Петя \"Ш\"");
  services::begin_exercise("part1", CAPTION);
  services::stage_begins();
  grade(7);
  ASSERT_EQ(trace_of("result").size(), 1u);
  EXPECT_EQ(field(trace_of("result")[0], "grade"), "1");
  EXPECT_EQ(field(trace_of("result")[0], "errors"), "7");
  // The pupil is the last field, as the closing brace shows, and the quotes inside the name are
  // escaped.
  EXPECT_NE(trace_of("result")[0].find(R"("pupil":"Петя \"Ш\""})"), std::string::npos);
  // The page hears the name when it is given, before any result.
  ASSERT_FALSE(tk::reports().empty());
  EXPECT_EQ(tk::reports()[0], R"({"ev":"pupil","pupil":"Петя \"Ш\""})");
}

// The drawings say nothing: a picture loaded again, banners, pauses and the
// grade panel inside a begun stage neither begin a stage nor count.
TEST_F(Lesson, NoDrawingReportsAnything) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(SERVICES_TEST_TMP) / "lesson_pictures";
  fs::create_directories(dir);
  // Room for six pictures of 64000 bytes each. load_screen looks for algo.res in the current
  // folder, hence the change of folder, which is undone before the final checks.
  std::ofstream(dir / "algo.res", std::ios::binary) << std::string(64000 * 6, '\1');
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  services::begin_exercise("part2", CAPTION);
  services::stage_begins();
  // Drops the stage event just traced, so that anything found later must come from the drawing
  // calls.
  tk::clear_trace();
  services::load_screen(services::ScreenId::SERIES);
  tk::push_key('7');
  services::show_verdict(false, PLACE);
  tk::push_key('7');
  services::verdict_pause();
  std::string error;
  ASSERT_TRUE(tk::load_key_script("wait 1 Enter", error)) << error;
  services::show_grade(3);
  fs::current_path(old);
  EXPECT_TRUE(tk::reports().empty());
  for (const char* ev : {"stage", "question", "answer", "hint", "result", "left"})
    EXPECT_TRUE(trace_of(ev).empty()) << ev;
  // The stage is still the first and has no wrong answers, although a wrong banner and a grade
  // panel were shown in between.
  grade(0);
  ASSERT_EQ(trace_of("result").size(), 1u);
  EXPECT_EQ(field(trace_of("result")[0], "stage"), "1");
  EXPECT_EQ(field(trace_of("result")[0], "wrong"), "0");
}

// Every observer added hears every event once, in order, until removed.
TEST_F(Lesson, ObserversHearEachEventOnceUntilRemoved) {
  struct Heard final : services::LessonObserver {
    std::vector<std::string> events;
    void on_stage(const services::StageBegun& e) override { events.push_back(event_json(e)); }
    void on_question(const services::QuestionAsked& e) override { events.push_back(event_json(e)); }
    // Keeps only the typed text, so the expected list does not depend on latency or time of day.
    void on_answer(const services::AnswerJudged& e) override {
      events.push_back("answer " + e.typed);
    }
    void on_hint(const services::HintTaken& e) override { events.push_back(event_json(e)); }
    void on_result(const services::Result& r) override {
      events.push_back("result " + std::string(services::status_name(r.status)));
    }
    void on_left(const services::ExerciseLeft& e) override { events.push_back(event_json(e)); }
  } heard, later;
  services::add_lesson_observer(heard);
  // Adding the same observer twice must not double its events.
  services::add_lesson_observer(heard);
  services::add_lesson_observer(later);
  services::begin_exercise("part5", CAPTION);
  services::stage_begins();
  const std::uint8_t dealt[] = {3, 1, 2};
  services::question_asked("7*8+34", dealt);
  verdict(false);
  // No dealt numbers are given, so the event leaves that field out. The question number goes on to
  // 2 within the stage and starts again at 1 in the next.
  services::question_asked("Ответ"_cp866);
  services::remove_lesson_observer(later);
  hint();
  grade(1);
  services::stage_begins();
  services::question_asked("1+1");
  // A question alone does not count as something happening: stage 2 gives no result after the
  // graded first stage, and only the left event follows.
  EXPECT_FALSE(services::end_exercise());
  // The observer is a local object, so it has to be removed before it goes out of scope. The run
  // after this must add nothing to its list.
  services::remove_lesson_observer(heard);
  services::begin_exercise("part5", CAPTION);
  services::end_exercise();
  EXPECT_EQ(
      heard.events,
      (std::vector<std::string>{
          R"({"ev":"stage","part":"part5","stage":1})",
          R"({"ev":"question","part":"part5","stage":1,"n":1,"asked":"7*8+34","dealt":[3,1,2]})",
          "answer 3",
          R"({"ev":"question","part":"part5","stage":1,"n":2,"asked":"Ответ"})",
          R"({"ev":"hint","part":"part5","stage":1})",
          "result graded",
          R"({"ev":"stage","part":"part5","stage":2})",
          R"({"ev":"question","part":"part5","stage":2,"n":1,"asked":"1+1"})",
          R"({"ev":"left","part":"part5","finished":false})",
      }));
  // The stage, two questions and an answer came before its removal; the hint came after.
  EXPECT_EQ(later.events.size(), 4u);
}

}  // namespace
