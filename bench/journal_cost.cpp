// What one journal line costs at the grade: the line formatted and appended
// under the file's lock, synced, as the program does it; beside it the same
// bytes written without lock and sync (the peer: the cost of the I/O alone).
// Prints the median, the 99th percentile and the largest of each, in ms.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/append_file.h"
#include "services/journal.h"
#include "text/cp866.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double median, p99, most;
};

Figures figures(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back()};
}

services::Result sample(int i) {
  services::Result r;
  r.part = "part2";
  r.caption = "Алгоритмы. Часть 2"_cp866;
  r.stage = 1 + i % 2;
  r.errors = i % 7;
  r.grade = 4;
  r.right = 5;
  r.wrong = 1;
  r.hints = 2;
  r.seconds = 53;
  r.when = {2027, 1, 9, 9, 5, 7};
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : ".";
  const int lines = argc > 2 ? std::atoi(argv[2]) : 2000;
  const std::string journal = (dir / "journal_cost.csv").string();
  const std::string peer = (dir / "journal_cost_peer.csv").string();
  std::filesystem::remove(journal);
  std::filesystem::remove(peer);

  std::vector<double> ours, plain;
  const int fd = ::open(peer.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  for (int i = 0; i < lines; ++i) {
    const auto start = Clock::now();
    const std::string line = services::journal_line(sample(i), "Петя Иванов", "class-7");
    if (platform::append_whole_line(journal, line, services::journal_header()) != 0) {
      std::perror(journal.c_str());
      return 1;
    }
    const auto middle = Clock::now();
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    const auto end = Clock::now();
    ours.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
    plain.push_back(std::chrono::duration<double, std::milli>(end - middle).count());
  }
  ::close(fd);
  std::filesystem::remove(journal);
  std::filesystem::remove(peer);
  const Figures a = figures(ours), b = figures(plain);
  std::printf("journal line, %d lines in %s\n", lines, dir.string().c_str());
  std::printf("%-34s %10s %10s %10s\n", "", "median ms", "p99 ms", "max ms");
  std::printf("%-34s %10.4f %10.4f %10.4f\n", "locked append + fsync (the program)", a.median,
              a.p99, a.most);
  std::printf("%-34s %10.4f %10.4f %10.4f\n", "plain write (peer)", b.median, b.p99, b.most);
  std::printf("budget at the grade: 1 ms; median %s\n", a.median <= 1.0 ? "within" : "OVER");
  return 0;
}
