// The journal written once per id, across a stop between the id's write and
// the line's (kill -9 simulated by writing the files as such a stop leaves them).
#include "class/ledger.h"

#include <gtest/gtest.h>

#include <fstream>

#include "server_fixture.h"
#include "services/journal.h"

namespace class_test {
namespace {

using algo_class::Ledger;
using algo_class::Written;

const std::string LINE =
    "2027-01-09;09:05:07;Маша;pc;Алгоритмы. Часть 2;1;1;4;5;1;0;53;выполнено\r\n";

TEST(ClassLedger, WritesAnIdOnceAcrossReopening) {
  const auto dir = fresh_dir();
  const std::string journal = (dir / "class.csv").string();
  int error = 0;
  {
    Ledger ledger;
    ASSERT_EQ(ledger.open(journal), 0);
    EXPECT_EQ(ledger.write("dev00001-1", LINE, error), Written::NOW);
    EXPECT_EQ(ledger.write("dev00001-1", LINE, error), Written::BEFORE);
  }
  Ledger again;
  ASSERT_EQ(again.open(journal), 0);
  EXPECT_EQ(again.write("dev00001-1", LINE, error), Written::BEFORE);
  EXPECT_EQ(again.lines().size(), 1u);
  EXPECT_EQ(read_file(journal), services::journal_header() + LINE);
}

TEST(ClassLedger, AStopBetweenTheIdAndItsLineNeitherLosesNorDoubles) {
  struct Case {
    const char* what;
    bool line_reached_journal;
    Written resend;
  } cases[] = {
      {"killed after the id, before the line: the resend writes it", false, Written::NOW},
      {"killed after the line, before the ack: the resend is known", true, Written::BEFORE},
  };
  for (const Case& c : cases) {
    const auto dir = fresh_dir() / (c.line_reached_journal ? "after" : "before");
    std::filesystem::create_directories(dir);
    const std::string journal = (dir / "class.csv").string();
    int error = 0;
    {
      Ledger ledger;
      ASSERT_EQ(ledger.open(journal), 0);
      ASSERT_EQ(ledger.write("dev00001-1", LINE, error), Written::NOW);
    }
    // What the stop left: the id with the journal's size before its line,
    // and the line or not.
    const auto size = std::filesystem::file_size(journal);
    std::ofstream(dir / "class.ids", std::ios::app) << "dev00001-2 " << size << "\n";
    if (c.line_reached_journal) std::ofstream(journal, std::ios::app) << LINE;
    Ledger after;
    ASSERT_EQ(after.open(journal), 0);
    EXPECT_EQ(after.write("dev00001-2", LINE, error), c.resend) << c.what;
    EXPECT_EQ(error, 0);
    // Either way the first result and the second, each once.
    EXPECT_EQ(after.lines().size(), 2u) << c.what;
    // And once more after another start.
    Ledger third;
    ASSERT_EQ(third.open(journal), 0);
    EXPECT_EQ(third.write("dev00001-2", LINE, error), Written::BEFORE) << c.what;
    EXPECT_EQ(third.lines().size(), 2u) << c.what;
  }
}

TEST(ClassLedger, ACutIdLineIsNotTakenAsWritten) {
  const auto dir = fresh_dir();
  const std::string journal = (dir / "class.csv").string();
  std::ofstream(dir / "class.ids") << "dev00001-7 0";  // no line end: cut short
  Ledger ledger;
  ASSERT_EQ(ledger.open(journal), 0);
  int error = 0;
  EXPECT_EQ(ledger.write("dev00001-7", LINE, error), Written::NOW);
}

}  // namespace
}  // namespace class_test
