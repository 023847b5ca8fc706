// A real class server on 127.0.0.1 on a free port, in this process, with a
// small site (and a symbolic link out of it) and a journal in a fresh folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "class/hub.h"
#include "class/ledger.h"
#include "class/server.h"

namespace class_test {

inline constexpr const char* CODE = "ABCDEF";
inline constexpr const char* KEY = "0123456789abcdef0123456789abcdef";

class RunningServer {
 public:
  // dir: the test's own folder (journal, site); address_rate: requests a
  // second one address may send (0: the server's own limit); journal_name:
  // the journal's name in dir.
  explicit RunningServer(const std::filesystem::path& dir, int port = 0, double address_rate = 0,
                         const std::string& journal_name = "class.csv");
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;
  ~RunningServer() { stop(); }
  bool bound() const { return bound_; }
  int port() const { return server_->port(); }
  void stop();
  std::filesystem::path journal() const { return dir_ / journal_; }
  algo_class::Hub& hub() { return hub_; }

 private:
  std::filesystem::path dir_;
  std::string journal_;
  algo_class::Ledger ledger_;
  algo_class::Hub hub_;
  std::unique_ptr<algo_class::Server> server_;
  std::thread thread_;
  bool bound_ = false;
};

// A fresh folder under the build's test runs, named after the running test.
std::filesystem::path fresh_dir();
// A result event of the device, as a pupil's program sends it.
std::string result_event(const std::string& id, const std::string& pupil = "Маша Иванова",
                         int grade = 4);
std::string batch(const std::string& device, const std::string& events);
std::string read_file(const std::filesystem::path& path);
// How many lines of the journal hold text.
int count_in(const std::filesystem::path& journal, const std::string& text);

}  // namespace class_test
