// The class server's HTTP side: the pupils' requests, the teacher's, and the
// site, over cpp-httplib with every default that starves a classroom
// replaced (docs/class-server.md, "Limits").
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace algo_class {

class Hub;
class Ledger;

// Events (results, answers, presence) a client address may send: a room
// catching up after the server's restart fits the burst.
constexpr double EVENTS_PER_SECOND = 50;
constexpr double EVENTS_BURST = 2000;

struct ServerSettings {
  bool lan = false;
  int port = 8080;        // 0: any free one
  std::string site_root;  // real path; "" serves no site
  std::vector<std::string> roster;
  std::string code, key;
  std::string computer_default = "браузер";
  // Requests a second from one address, and the burst it may send at once.
  double address_rate = 200, address_burst = 400;
};

class Server {
 public:
  Server(ServerSettings settings, Ledger& ledger, Hub& hub);
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  ~Server();
  // Takes the port; false when it cannot (taken, most often).
  bool bind();
  int port() const;
  // Serves until stop(); from one thread.
  bool run();
  // From any thread: ends the streams, then the server.
  void stop();
  // The address pupils open, and every address the room may use.
  std::string pupils_address() const;
  std::vector<std::string> addresses() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A fresh class code and teacher key.
std::string random_code();
std::string random_key();

}  // namespace algo_class
