// The program itself, run headless through the first screen of every
// exercise: each text with letters that it draws must be one the fit checks
// know, at the same place and size, so that no caption or prompt escapes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "program_texts.h"
#include "support/run_algo.h"
#include "text/cp866.h"

namespace {

bool has_letters(const std::string& utf8) {
  return std::any_of(utf8.begin(), utf8.end(), [](char c) {
    return (c & 0x80) != 0 || std::isalpha(static_cast<unsigned char>(c));
  });
}

bool listed(const testing_support::TraceEvent& e,
            const std::vector<specimen::ScreenTexts>& screens) {
  std::string text;
  if (!cp866::from_utf8(e.str("text"), text)) return false;
  const std::string align = e.str("align");
  for (const auto& screen : screens)
    for (const auto& t : screen.texts) {
      if (t.text != text || t.x != e.num("x") || t.size / 4 != e.num("scale")) continue;
      if (align != "[" + std::to_string(t.align_h) + "," + std::to_string(t.align_v) + "]")
        continue;
      if (t.y == e.num("y")) return true;
      // A step may be dealt to any line of the list.
      const long long line = (e.num("y") - 57) / 10;
      if (t.x == 50 && (e.num("y") - 57) % 10 == 0 && line >= 0 && line < 10) return true;
    }
  return false;
}

TEST(ProgramTexts, EveryTextTheProgramDrawsIsChecked) {
  // Into each exercise and straight out again with Esc, then out of the menu.
  std::string script = "wait 5";
  for (int item = 0; item < 6; ++item)
    script += std::string(item ? " Down" : "") + " Enter wait 40 Esc wait 40";
  script += " Esc";
  const auto run = testing_support::run_algo(script);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const auto screens = specimen::program_screens();
  int seen = 0;
  for (const auto& e : run.events("text")) {
    if (!has_letters(e.str("text"))) continue;
    ++seen;
    EXPECT_TRUE(listed(e, screens))
        << "\"" << e.str("text") << "\" at " << e.num("x") << "," << e.num("y") << " align "
        << e.str("align") << " scale " << e.num("scale");
  }
  // The menu twice over, and the prompts and labels of six exercises.
  EXPECT_GT(seen, 30);
}

}  // namespace
