/*
 * Builds the folder, site and journal a server test runs on, runs the server in a thread of its
 * own, and writes the JSON that tests post to it. The constructor fills the site, opens the
 * journal, hands its earlier lines to the hub and then binds; the thread starts only if binding
 * worked. Tests send a batch() of result_event() and afterwards count the journal's lines on disk.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace class_test {

std::filesystem::path fresh_dir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dir = std::filesystem::path(CLASS_TEST_TMP) / name;
  // Emptied on each call, so a test that restarts its server must reuse the path it has, or the
  // journal goes.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

RunningServer::RunningServer(const std::filesystem::path& dir, int port, double address_rate,
                             const std::string& journal_name)
    : dir_(dir), journal_(journal_name) {
  const auto site = dir / "site";
  std::filesystem::create_directories(site / "sub");
  std::ofstream(site / "index.html") << "<p>index</p>";
  std::ofstream(site / "ok.txt") << "ok";
  std::ofstream(site / "sub" / "page.html") << "<p>sub</p>";
  std::ofstream(site / "sub" / "a-b_c.2.txt") << "dashes";
  std::ofstream(site / ".hidden") << "hidden";
  std::ofstream(dir / "secret.txt") << "secret";
  std::error_code ec;
  // The error is dropped: a second server on the same folder finds the links already there.
  std::filesystem::create_symlink(dir / "secret.txt", site / "out.txt", ec);
  std::filesystem::create_symlink(dir, site / "up", ec);
  EXPECT_EQ(ledger_.open(journal().string()), 0);
  hub_.start_with(ledger_.lines());
  algo_class::ServerSettings settings;
  settings.port = port;
  settings.site_root = std::filesystem::canonical(site).string();
  settings.roster = {"Иванова Маша", "Петров Саша"};
  settings.code = CODE;
  settings.key = KEY;
  if (address_rate > 0) {
    settings.address_rate = address_rate;
    settings.address_burst = 2 * address_rate;
  }
  server_ = std::make_unique<algo_class::Server>(settings, ledger_, hub_);
  bound_ = server_->bind();
  if (bound_) thread_ = std::thread([this] { server_->run(); });
}

// Does nothing when the server never bound or was stopped before, so the destructor may call it
// again. The server must be told to stop before the join, which waits for run() to return.
void RunningServer::stop() {
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

std::string result_event(const std::string& id, const std::string& pupil, int grade) {
  return R"({"id":")" + id + R"(","ev":"result","pupil":")" + pupil +
         R"(","part":"part2","stage":1,"status":"graded","errors":1,"grade":)" +
         std::to_string(grade) +
         R"(,"right":5,"wrong":1,"hints":0,"seconds":53,"date":"2027-01-09","time":"09:05:07"})";
}

std::string batch(const std::string& device, const std::string& events) {
  return R"({"device":")" + device + R"(","computer":"pc1","events":[)" + events + "]}";
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int count_in(const std::filesystem::path& journal, const std::string& text) {
  std::istringstream lines(read_file(journal));
  int n = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace class_test
