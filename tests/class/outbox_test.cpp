// The window's class client: its outbox across restarts, and every result
// arriving once at a server that was down when they were given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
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

void write_file(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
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

// What a stop, a full disk, a hand or an odd account leaves for the client:
// each result given now still reaches the server's journal, and so does
// every older one the outbox holds.
TEST(ClassOutbox, WhatIsLeftOrOddStillArrives) {
  const std::string old_line =
      result_event("olderDevice00-7", "Петя") + "\n";  // a device file lost since
  struct Case {
    const char* what;
    std::string device_file, outbox;
    std::string pupil, computer;
    std::string in_journal;  // the result given now, as its line reads
    bool older_arrives;
  };
  const Case cases[] = {
      {"a device file with a quote in its id", "pupil\"PC7device 4\n", "", "Аня", "pc7",
       ";Аня;pc7;", false},
      {"a device file whose sequence is negative", "pupilPC7device -5\n", "", "Аня", "pc7",
       ";Аня;pc7;", false},
      {"a line of an earlier device", "pupilPC7device 4\n", old_line, "Аня", "pc7", ";Аня;pc7;",
       true},
      {"no device file, a line of the device before", "", old_line, "Аня", "pc7", ";Аня;pc7;",
       true},
      {"a line cut short, and a line of something else", "pupilPC7device 4\n",
       "{\"id\":\"pupilPC7device-3\",\"ev\":\"res\n{\"id\":\"x\"}\n", "Аня", "pc7", ";Аня;pc7;",
       false},
      {"a pupil's name with a line end and a tab", "", "", "Маша\nИванова\t", "pc7",
       ";Маша Иванова;pc7;", false},
      {"a computer without a name", "", "", "Аня", "", ";Аня;", false},
      {"a computer's name in another code page", "", "", "Аня", "\xCF\xCA-7",
       ";Аня;\uFFFD\uFFFD-7;", false},
  };
  for (const Case& c : cases) {
    const auto dir = fresh_dir();
    std::filesystem::create_directories(dir / "outbox");
    if (!c.device_file.empty()) write_file(dir / "outbox" / "class-device.txt", c.device_file);
    write_file(dir / "outbox" / "class-outbox.jsonl", c.outbox);
    RunningServer server(dir / "server");
    ASSERT_TRUE(server.bound());
    services::ClassClient client({"127.0.0.1", server.port(), CODE}, c.computer);
    ASSERT_EQ(client.open((dir / "outbox").string()), 0) << c.what;
    client.start();
    client.add_result(result_of(1), c.pupil);
    for (int i = 0; i < 50 && client.waiting() > 0; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(client.waiting(), 0u) << c.what;
    EXPECT_EQ(count_in(server.journal(), "09:05:01" + c.in_journal), 1) << c.what;
    EXPECT_EQ(count_in(server.journal(), ";Петя;"), c.older_arrives ? 1 : 0) << c.what;
  }
}

// The outbox is read whole at start: what is no small regular file is
// refused at once (the results go to the journal only, and that is said).
TEST(ClassOutbox, AnOutboxThatIsNoSmallFileIsRefusedAtOnce) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
#ifndef _WIN32  // POSIX's: Windows has neither
      {"a FIFO", [](const std::filesystem::path& f) { ::mkfifo(f.c_str(), 0600); }},
      {"a link to /dev/zero",
       [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }},
#endif
      {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
      {"a file of 40 MB",
       [](const std::filesystem::path& f) {
         write_file(f, "");
         std::filesystem::resize_file(f, 40u << 20);
       }},
  };
  for (const Case& c : cases) {
    const auto dir = fresh_dir();
    const auto outbox = dir / "class-outbox.jsonl";
    c.make(outbox);
    auto opening = std::async(std::launch::async, [&] {
      services::Outbox box;
      return box.open(dir.string());
    });
    const bool answered = opening.wait_for(3s) == std::future_status::ready;
#ifndef _WIN32
    if (!answered) {
      // Lets a reader waiting on the FIFO go, so that the test ends.
      const int fd = ::open(outbox.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
#endif
    EXPECT_TRUE(answered) << c.what;
    EXPECT_NE(opening.get(), 0) << c.what;
  }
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
      // As the teacher's page shows it, and as a browser takes it.
      {"192.168.1.20:8080/?class=ABC234", true, "192.168.1.20", 8080},
      {"http://192.168.1.20:8080?class=ABC234", true, "192.168.1.20", 8080},
      {"ftp://192.168.1.20:8080/?class=ABC234", false, "", 0},
      {"http://127.0.0.1:8080/?class=ABC2345", false, "", 0},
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
