// The window's class client: its outbox across restarts, and every result
// arriving once at a server that was down when they were given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "server_fixture.h"
#include "services/class_client.h"
#include "shell/exercise_table.h"

namespace class_test {
namespace {

using namespace std::chrono_literals;

// The n-th result of a pupil: its second tells it apart in the journal.
services::Result result_of(int n) {
  services::Result r;
  r.part = shell::EXERCISES[1].id;
  r.caption = shell::EXERCISES[1].caption;
  r.stage = 1 + n % 2;
  r.grade = 5;
  r.when = {2027, 1, 9, 9, 5, n};
  return r;
}

// A port that was free a moment ago, below the system's range of ports for
// outgoing connections: a client that connects in vain to a port of that range
// may be given the port itself and connect to itself, taking it.
int free_port(const std::filesystem::path& dir) {
  for (int port = 20000 + ::getpid() % 9000, tries = 0; tries < 200; ++port, ++tries) {
    RunningServer probe(dir / "probe", port);
    if (probe.bound()) return port;
  }
  return 0;
}

TEST(ClassOutbox, KeepsWhatIsNotAcknowledgedAndNeverReusesAnId) {
  const auto dir = fresh_dir();
  std::string device;
  {
    services::Outbox outbox;
    ASSERT_EQ(outbox.open(dir.string()), 0);
    device = outbox.device();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(outbox.add(R"({"ev":"here","pupil":"A"})"), 0);
    ASSERT_EQ(outbox.acknowledge({device + "-1", device + "-3"}), 0);
  }
  services::Outbox again;
  ASSERT_EQ(again.open(dir.string()), 0);
  EXPECT_EQ(again.device(), device);
  const auto left = again.pending(100);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0].find("\"id\":\"" + device + "-2\""), std::string::npos) << left[0];
  ASSERT_EQ(again.add(R"({"ev":"here","pupil":"A"})"), 0);
  EXPECT_NE(again.pending(100).back().find(device + "-4"), std::string::npos);
}

TEST(ClassOutbox, EveryResultArrivesOnceAfterTheServerComesBack) {
  const auto dir = fresh_dir();
  const int port = free_port(dir);
  ASSERT_NE(port, 0);
  services::ClassAddress address{"127.0.0.1", port, CODE};
  {
    // Given while the server is down; the program ends before it is up.
    services::ClassClient client(address, "pc7");
    ASSERT_EQ(client.open((dir / "outbox").string()), 0);
    client.start();
    for (int stage = 1; stage <= 3; ++stage) client.add_result(result_of(stage), "Аня Петрова");
  }
  services::ClassClient client(address, "pc7");
  ASSERT_EQ(client.open((dir / "outbox").string()), 0);
  EXPECT_EQ(client.waiting(), 3u);
  client.start();
  for (int stage = 4; stage <= 5; ++stage) client.add_result(result_of(stage), "Аня Петрова");
  std::this_thread::sleep_for(1500ms);
  RunningServer server(dir / "server", port);
  ASSERT_TRUE(server.bound());
  // The backoff's next try comes within a few seconds.
  for (int i = 0; i < 150 && client.waiting() > 0; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(client.waiting(), 0u);
  for (int stage = 1; stage <= 5; ++stage)
    EXPECT_EQ(count_in(server.journal(), "09:05:0" + std::to_string(stage) + ";Аня Петрова;pc7;"),
              1)
        << stage;
}

TEST(ClassOutbox, TwoProgramsOfOneAccountAtOnceLoseNoResult) {
  // Two windows of one account keep one outbox: every result of both
  // arrives once, and none is left waiting in the file.
  const auto dir = fresh_dir();
  RunningServer server(dir / "server");
  ASSERT_TRUE(server.bound());
  const services::ClassAddress address{"127.0.0.1", server.port(), CODE};
  constexpr int RESULTS = 20;
  const char* pupils[] = {"Аня", "Боря"};
  {
    std::vector<std::unique_ptr<services::ClassClient>> clients;
    for (int i = 0; i < 2; ++i) {
      clients.push_back(std::make_unique<services::ClassClient>(address, "pc1"));
      ASSERT_EQ(clients.back()->open((dir / "outbox").string()), 0);
      clients.back()->start();
    }
    std::vector<std::thread> plays;
    for (int i = 0; i < 2; ++i)
      plays.emplace_back([&, i] {
        for (int n = 0; n < RESULTS; ++n) {
          clients[static_cast<std::size_t>(i)]->add_result(result_of(n), pupils[i]);
          std::this_thread::sleep_for(5ms);
        }
      });
    for (auto& t : plays) t.join();
    for (int i = 0; i < 200 && (clients[0]->waiting() > 0 || clients[1]->waiting() > 0); ++i)
      std::this_thread::sleep_for(100ms);
    EXPECT_EQ(clients[0]->waiting(), 0u);
    EXPECT_EQ(clients[1]->waiting(), 0u);
  }
  for (const char* pupil : pupils)
    for (int n = 0; n < RESULTS; ++n) {
      char time[16];
      std::snprintf(time, sizeof time, "09:05:%02d;", n);
      EXPECT_EQ(count_in(server.journal(), time + std::string(pupil) + ";pc1;"), 1)
          << pupil << " " << n;
    }
  services::Outbox left;
  ASSERT_EQ(left.open((dir / "outbox").string()), 0);
  EXPECT_EQ(left.size(), 0u);
}

TEST(ClassAddress, TakesTheAddressThePageShows) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"http://192.168.1.20:8080/?class=ABC234", true, "192.168.1.20", 8080},
      {"http://teacher-pc/?class=ABC234", true, "teacher-pc", 80},
      {"http://127.0.0.1:8080/?x=1&class=ABC234", true, "127.0.0.1", 8080},
      {"https://127.0.0.1:8080/?class=ABC234", false, "", 0},
      {"http://127.0.0.1:8080/", false, "", 0},
      {"http://127.0.0.1:99999/?class=ABC234", false, "", 0},
      {"http://127.0.0.1:8080/?class=abc", false, "", 0},
      {"http://127.0.0.1:8080/?class=ABC10I", false, "", 0},
      {"http://a b:80/?class=ABC234", false, "", 0},
  };
  for (const Case& c : cases) {
    services::ClassAddress a;
    EXPECT_EQ(services::parse_class_address(c.text, a), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(a.host, c.host) << c.text;
      EXPECT_EQ(a.port, c.port) << c.text;
      EXPECT_EQ(a.code, "ABC234") << c.text;
    }
  }
}

}  // namespace
}  // namespace class_test
