// The window's class client: every result and judged answer of the lesson
// also goes to the teacher's class server (--class), beside the journal.
// Nothing is lost: each event is written into an outbox file first
// (class-outbox.jsonl beside the journal, with this account's device id and
// last sequence in class-device.txt), sent from a background thread, and
// dropped only when the server acknowledges it; what it has not, it sends
// again with a growing wait (1, 2, 4 … 30 s), and at the next start.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "services/class_address.h"
#include "services/lesson.h"
#include "services/results.h"

namespace services {

// A result and a judged answer as events for the server (JSON objects
// without id); the pupil's name made what the server takes: UTF-8 without
// control characters, at most 32 characters, «без имени» when empty.
std::string result_event(const Result& result, std::string_view pupil);
std::string answer_event(const AnswerJudged& answer, std::string_view pupil);

// The events not yet acknowledged, in a file: each a JSON line with its id.
class Outbox {
 public:
  // Reads the device and the events left from before (a new device when
  // there is none); 0 or an errno.
  int open(const std::string& folder);
  // Gives the event (a JSON object without id) the next id and keeps it;
  // 0 or an errno (then it is not kept).
  int add(std::string_view event_json);
  std::vector<std::string> pending(std::size_t at_most) const;
  // The body of POST /api/send for at most at_most of the oldest events of
  // one device (a line left by an earlier device id goes under its own),
  // from this computer; "" when none waits.
  std::string batch_body(std::string_view computer, std::size_t at_most) const;
  std::size_t size() const { return events_.size(); }
  // Drops the acknowledged ids; 0 or an errno.
  int acknowledge(const std::vector<std::string>& ids);
  const std::string& device() const { return device_; }

 private:
  std::string folder_, device_;
  std::uint64_t seq_ = 0;
  std::vector<std::pair<std::string, std::string>> events_;  // id, line
};

class ClassClient {
 public:
  ClassClient(ClassAddress address, std::string computer);
  ClassClient(const ClassClient&) = delete;
  ClassClient& operator=(const ClassClient&) = delete;
  // The last try, then the thread is joined: about a second at most.
  ~ClassClient();
  int open(const std::string& folder);
  void start();
  void add_result(const Result& result, std::string_view pupil);
  void add_answer(const AnswerJudged& answer, std::string_view pupil);
  // Tests: how many events wait.
  std::size_t waiting() const;

 private:
  void run();
  bool send_once(int timeout_ms);
  void add(std::string_view json);

  ClassAddress address_;
  std::string computer_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  Outbox outbox_;
  bool stopping_ = false;
  std::thread thread_;
};

// From now on the lesson's results and answers go to the class server too;
// the outbox is in folder. pupil_otherwise names a pupil the start screen
// did not. False with a message on standard error when the outbox cannot be kept.
bool join_class(const ClassAddress& address, const std::string& folder, std::string pupil_otherwise,
                std::string computer);

}  // namespace services
