// What the teacher's event streams are told: every journal line, each
// judged answer, and who is here. Each stream's thread waits here, at most a
// heartbeat long, and ends when the server stops or a newer stream takes its
// place; with no stream open nothing here wakes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace algo_class {

struct Presence {
  std::string pupil, computer, part, last;  // last: the server's time, HH:MM:SS
  std::chrono::steady_clock::time_point seen;
};

class Hub {
 public:
  static constexpr std::size_t MAX_STREAMS = 8;
  // Devices kept as here at most (a class, a hall): more are not listed.
  static constexpr std::size_t MAX_HERE = 200;

  explicit Hub(std::chrono::milliseconds heartbeat = std::chrono::seconds(15))
      : heartbeat_(heartbeat) {}

  // The journal's lines so far (server-sent "line" events from then on).
  void start_with(const std::vector<std::string>& journal_lines);
  void add_line(const std::string& csv_line);
  void add_answer(const std::string& json);
  // The device is here, in part ("" the menu); says so when it changed.
  void seen(const std::string& device, const Presence& presence);

  // A stream: open() gives its number (the oldest stream is closed when
  // MAX_STREAMS are open), next() waits for what it has not sent yet and
  // returns it as server-sent events, a heartbeat comment when nothing came,
  // or false when the stream is to end.
  std::uint64_t open_stream();
  bool next(std::uint64_t stream, std::size_t& sent, std::uint64_t& presence_sent,
            std::string& out);
  void close_stream(std::uint64_t stream);

  void stop();
  std::size_t streams_open() const;
  std::size_t pupils_here() const;

 private:
  std::string presence_event_locked() const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::milliseconds heartbeat_;
  std::vector<std::string> events_;  // as sent, "event: …\ndata: …\n\n"
  std::map<std::string, Presence> here_;
  std::uint64_t presence_version_ = 1;
  std::vector<std::uint64_t> streams_;  // the open ones, oldest first
  std::uint64_t next_stream_ = 1;
  bool stopping_ = false;
};

}  // namespace algo_class
