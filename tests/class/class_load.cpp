// The load and fault client of the class server, on 127.0.0.1 only and
// bounded in count and time: simulated pupils playing whole exercises (a
// result every MIN..MAX s on two kept-alive connections, as browsers keep,
// each result resent until acknowledged), teacher streams that time each
// result's arrival, slow clients, held streams and big bodies.
// Prints what it measured as "name value" lines.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A count of 0 leaves that kind of load out. The pause between results is drawn from min_s to
// max_s, so min_s must not be above max_s. main() fills this in before any thread starts.
struct Settings {
  int port = 8080;
  std::string code = "ABCDEF", key = "0123456789abcdef0123456789abcdef";
  int pupils = 40, results = 20, streams = 2, slow = 0, held = 0, big = 0;
  int long_lines = 0, long_kb = 0;
  double min_s = 0.5, max_s = 3, seconds = 120;
};

// Gives a connected, blocking socket that the caller must close, or -1. A socket whose connect
// failed is closed here.
int connect_local(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// One send on a blocking socket takes the whole string unless something fails, so a short count is
// reported as failure too. MSG_NOSIGNAL turns a closed peer into false; without it SIGPIPE would
// end the whole program.
bool send_all(int fd, const std::string& s) {
  return ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
}

// What the threads have in common. The mutex guards sent_at, latency_ms and arrived; the counters
// and pupils_done are atomic and need no lock. set and end are written before the first thread
// starts and only read after that.
struct Shared {
  Settings set;
  Clock::time_point end;
  std::mutex mutex;
  std::map<std::string, Clock::time_point> sent_at;  // "P07;12": first send
  // One entry for each result seen, at its first arrival on whichever stream, so its size is also
  // the number of distinct results the teacher saw.
  std::vector<double> latency_ms;
  std::map<std::string, int> arrived;
  std::atomic<int> acked{0}, refused_429{0}, failed_posts{0}, reconnects{0}, big_413{0};
  std::atomic<int> long_refused{0}, long_cut{0};
  // Set by main() once the pupils have ended and the last lines have had their time; it ends the
  // teacher streams and the slow clients before the end time.
  std::atomic<bool> pupils_done{false};
};

// 7 gives "P07" and 123 gives "P123". The name is half of the key under which a result is looked
// up when it arrives, so it must come back from the server unchanged.
std::string pupil_name(int p) {
  char name[8];
  std::snprintf(name, sizeof name, "P%02d", p);
  return name;
}

// Seeded by the pupil's number, so the pupils differ from each other but draw the same numbers in
// each run. The waits after a failed post draw from the same generator.
void pupil(Shared& sh, int p) {
  std::mt19937 random(static_cast<unsigned>(p * 7919));
  std::uniform_real_distribution<double> pause(sh.set.min_s, sh.set.max_s);
  char device[16];
  std::snprintf(device, sizeof device, "loadpupil%02d", p);
  // Two kept-alive connections, as a browser keeps them: results on one,
  // "here" on the other.
  httplib::Client results("127.0.0.1", sh.set.port), here("127.0.0.1", sh.set.port);
  // The timeouts bound how long a post to a dead or silent server can hold this thread, since the
  // end time is looked at only between posts.
  for (auto* c : {&results, &here}) {
    c->set_keep_alive(true);
    c->set_connection_timeout(2, 0);
    c->set_read_timeout(5, 0);
  }
  const std::string path = "/api/send?class=" + sh.set.code;
  const std::string name = pupil_name(p);
  // The resend loop below leaves this empty before the next result is made, or the time is up and
  // both loops end.
  std::vector<std::pair<std::string, std::string>> outbox;  // id, event
  // Results and "here" events share one sequence, so no id is used twice: results 1 to 4 take ids
  // 1 to 4, the "here" after them takes 5 and result 5 takes 6. The id's number is therefore not
  // the result's number.
  int seq = 0;
  for (int r = 1; r <= sh.set.results && Clock::now() < sh.end; ++r) {
    std::this_thread::sleep_for(std::chrono::duration<double>(pause(random)));
    const std::string id = std::string(device) + "-" + std::to_string(++seq);
    // "errors" carries the result's number r, not a real count: it comes back in the journal line
    // and, with the pupil's name, tells which result has arrived.
    nlohmann::json e = {{"id", id},
                        {"ev", "result"},
                        {"pupil", name},
                        {"part", "part2"},
                        {"stage", 1 + r % 2},
                        {"status", "graded"},
                        {"errors", r},
                        {"grade", 1 + r % 5},
                        {"right", 5},
                        {"wrong", 1},
                        {"hints", 0},
                        {"seconds", 10},
                        {"date", "2027-01-09"},
                        {"time", "09:00:00"}};
    outbox.emplace_back(id, e.dump());
    {
      // Noted before the post, because the line can reach a teacher stream before the post
      // returns. Resends do not change the time, so the latency includes any wait for a server
      // that was down. The lock is let go before any network call.
      std::lock_guard lock(sh.mutex);
      sh.sent_at.emplace(name + ";" + std::to_string(r), Clock::now());
    }
    // After every fourth result. The answer is not looked at and the event does not enter the
    // outbox, so it is neither resent nor counted in acked.
    if (r % 4 == 0)
      here.Post(path,
                R"({"device":")" + std::string(device) + R"(","events":[{"id":")" +
                    std::string(device) + "-" + std::to_string(++seq) +
                    R"(","ev":"here","pupil":")" + name + R"(","part":"part2"}]})",
                "application/json");
    // Until acknowledged (the server may be down: the fault test).
    while (!outbox.empty() && Clock::now() < sh.end) {
      std::string body =
          R"({"device":")" + std::string(device) + R"(","computer":"load","events":[)";
      for (std::size_t i = 0; i < outbox.size() && i < 100; ++i)
        body += (i ? "," : "") + outbox[i].second;
      body += "]}";
      const auto res = results.Post(path, body, "application/json");
      if (res && res->status == 200) {
        // Parsed without exceptions: a broken body gives a discarded value, and the results stay
        // in the outbox. Status 200 alone removes nothing, only the ids listed in "ack" do.
        const auto doc = nlohmann::json::parse(res->body, nullptr, false);
        if (!doc.is_discarded() && doc.contains("ack"))
          for (const auto& a : doc["ack"])
            if (a.is_string()) {
              const auto before = outbox.size();
              std::erase_if(outbox, [&](const auto& o) { return o.first == a.get<std::string>(); });
              // Counts what was really removed, so an id acknowledged twice, or one not in the
              // outbox, adds nothing.
              sh.acked += static_cast<int>(before - outbox.size());
            }
        continue;
      }
      // Being told to slow down is counted apart from the other failures, among them no answer at
      // all.
      if (res && res->status == 429)
        ++sh.refused_429;
      else
        ++sh.failed_posts;
      // 200 to 999 ms, drawn at random so that the pupils do not all come back at the same moment.
      std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 800));
    }
  }
}

// A teacher's stream: every "line" event's arrival, matched with its send.
void teacher_stream(Shared& sh) {
  // Each turn is one connection; when the server closes it or cannot be reached, the next turn
  // tries again.
  while (Clock::now() < sh.end && !sh.pupils_done) {
    const int fd = connect_local(sh.set.port);
    if (fd < 0) {
      std::this_thread::sleep_for(200ms);
      ++sh.reconnects;
      continue;
    }
    send_all(fd, "GET /api/teacher/events?key=" + sh.set.key +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n");
    std::string buffer;
    for (;;) {
      if (sh.pupils_done || Clock::now() >= sh.end) break;
      pollfd pf{fd, POLLIN, 0};
      // Waits 200 ms at most, so that a silent stream still notices pupils_done and the end time.
      if (::poll(&pf, 1, 200) <= 0) continue;
      char chunk[8192];
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      // Taken before the parsing and before waiting for the mutex, so neither adds to the latency.
      // All lines of one chunk share this time.
      const auto now = Clock::now();
      buffer.append(chunk, static_cast<std::size_t>(n));
      // The marker is 18 characters long, so the data starts at at + 18. Searching for it passes
      // over the response headers and other events.
      for (std::size_t at; (at = buffer.find("event: line\ndata: ")) != std::string::npos;) {
        const auto end = buffer.find('\n', at + 18);
        // The line's end has not come yet: the text stays in the buffer and is searched again
        // after the next chunk.
        if (end == std::string::npos) break;
        const std::string line = buffer.substr(at + 18, end - at - 18);
        buffer.erase(0, end);
        // Дата;Время;Ученик;Компьютер;Упражнение;Этап;Ошибки;…: the pupil and the errors (its
        // number).
        std::vector<std::string> f;
        // Empty fields are kept, the last one too, so the positions hold: "a;;b;" gives "a", "",
        // "b" and "".
        for (std::size_t b = 0, e; b <= line.size(); b = e + 1) {
          e = line.find(';', b);
          if (e == std::string::npos) e = line.size();
          f.push_back(line.substr(b, e - b));
        }
        if (f.size() < 7) continue;
        // Built like the key in pupil(): pupil "P07" with 12 errors gives "P07;12".
        const std::string key = f[2] + ";" + f[6];
        std::lock_guard lock(sh.mutex);
        const auto sent = sh.sent_at.find(key);
        // A line that this run did not send, which has no send time to measure from.
        if (sent == sh.sent_at.end()) continue;
        // Only the first arrival over all streams is timed. With two streams the second copy just
        // raises the count, and so does a line repeated after a reconnect.
        if (sh.arrived[key]++ == 0)
          sh.latency_ms.push_back(
              std::chrono::duration<double, std::milli>(now - sent->second).count());
      }
      // Bounds the memory while no complete line is found; the tail is kept because a marker may
      // be cut between two chunks.
      if (buffer.size() > 65536) buffer.erase(0, buffer.size() - 1024);
    }
    ::close(fd);
    // Counts a stream that broke off, not one that this program ends itself.
    if (!sh.pupils_done && Clock::now() < sh.end) ++sh.reconnects;
  }
}

// Clients that send a header byte every half second, all in one thread.
void slow_clients(Shared& sh) {
  std::vector<int> fds;
  for (int i = 0; i < sh.set.slow; ++i) {
    const int fd = connect_local(sh.set.port);
    if (fd >= 0 && send_all(fd, "GET /index.html HTTP/1.1\r\n")) fds.push_back(fd);
  }
  while (!sh.pupils_done && Clock::now() < sh.end) {
    std::this_thread::sleep_for(500ms);
    // By reference, because a closed connection's place is taken by its successor. A place whose
    // reconnect failed holds -1 and is passed over from then on.
    for (int& fd : fds)
      if (fd >= 0 && !send_all(fd, "X")) {
        ::close(fd);
        fd = connect_local(sh.set.port);  // let go by the server: another comes
        if (fd >= 0) send_all(fd, "GET /index.html HTTP/1.1\r\n");
      }
  }
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
}

// Streams opened and never read.
std::vector<int> hold_streams(const Shared& sh) {
  // The sockets must stay open for the whole run, so they are handed to main(), which closes them
  // after the other threads have ended.
  std::vector<int> fds;
  for (int i = 0; i < sh.set.held; ++i) {
    const int fd = connect_local(sh.set.port);
    if (fd >= 0 && send_all(fd, "GET /api/teacher/events?key=" + sh.set.key +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"))
      fds.push_back(fd);
  }
  return fds;
}

// Bodies that say 100 MB and send until refused.
void big_bodies(Shared& sh) {
  for (int i = 0; i < sh.set.big && Clock::now() < sh.end; ++i) {
    const int fd = connect_local(sh.set.port);
    if (fd < 0) continue;
    send_all(fd, "POST /api/send?class=" + sh.set.code +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     "Content-Length: 104857600\r\n\r\n");
    const std::string mb(1 << 20, ' ');
    // 100 blocks of 1 MB are exactly the 104857600 bytes announced. The first failed send, as when
    // the server has closed the connection, ends the loop early.
    for (int k = 0; k < 100 && send_all(fd, mb); ++k) {
    }
    std::string answer;
    char chunk[512];
    pollfd pf{fd, POLLIN, 0};
    // The refusal may be waiting to be read even though sending failed, so it is looked for in
    // either case, for 2 s at most.
    if (::poll(&pf, 1, 2000) > 0) {
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n > 0) answer.assign(chunk, static_cast<std::size_t>(n));
    }
    if (answer.find(" 413 ") != std::string::npos) ++sh.big_413;
    ::close(fd);
  }
}

// Connections at once, each sending one line of long_kb KB without its end
// (the request line on even ones, a header line on odd ones) until the
// server answers or closes: what the server holds of a line.
void long_lines(Shared& sh) {
  std::vector<std::thread> threads;
  // Each thread has its own copy of i, which the loop goes on changing; sh can be shared by
  // reference because the threads are joined before this returns.
  for (int i = 0; i < sh.set.long_lines; ++i)
    threads.emplace_back([&sh, i] {
      const int fd = connect_local(sh.set.port);
      if (fd < 0) return;
      send_all(fd, i % 2 ? "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " : "GET /");
      const std::string kb(1024, 'a');
      int sent = 0;
      while (sent < sh.set.long_kb && Clock::now() < sh.end && send_all(fd, kb)) ++sent;
      std::string answer;
      char chunk[512];
      pollfd pf{fd, POLLIN, 0};
      if (::poll(&pf, 1, 3000) > 0) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) answer.assign(chunk, static_cast<std::size_t>(n));
      }
      if (answer.find(" 414 ") != std::string::npos || answer.find(" 431 ") != std::string::npos)
        ++sh.long_refused;
      // Sending stopped before long_kb, by a failed send or by the end time. This is independent
      // of the status, so one connection can count as both refused and cut short.
      if (sent < sh.set.long_kb) ++sh.long_cut;
      ::close(fd);
    });
  for (auto& t : threads) t.join();
}

// Sorts its own copy. For 10 values p = 0.5 takes index 5, the sixth smallest; p = 1.0 would give
// index 10 and is held to 9, the largest. With no values it gives -1, which no real latency can
// be.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  Shared sh;
  Settings& s = sh.set;
  // Options come in pairs of name and value; a last argument without a partner is not looked at.
  // The clamps keep a mistyped count from starting an unbounded load.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--port")
      s.port = std::atoi(v.c_str());
    else if (a == "--code")
      s.code = v;
    else if (a == "--key")
      s.key = v;
    else if (a == "--pupils")
      s.pupils = std::clamp(std::atoi(v.c_str()), 0, 200);
    else if (a == "--results")
      s.results = std::clamp(std::atoi(v.c_str()), 1, 1000);
    else if (a == "--streams")
      s.streams = std::clamp(std::atoi(v.c_str()), 0, 8);
    else if (a == "--slow")
      s.slow = std::clamp(std::atoi(v.c_str()), 0, 200);
    else if (a == "--held")
      s.held = std::clamp(std::atoi(v.c_str()), 0, 200);
    else if (a == "--big")
      s.big = std::clamp(std::atoi(v.c_str()), 0, 50);
    else if (a == "--long")
      s.long_lines = std::clamp(std::atoi(v.c_str()), 0, 256);
    else if (a == "--long-kb")
      s.long_kb = std::clamp(std::atoi(v.c_str()), 0, 100 * 1024);
    else if (a == "--min")
      s.min_s = std::atof(v.c_str());
    else if (a == "--max")
      s.max_s = std::atof(v.c_str());
    else if (a == "--seconds")
      s.seconds = std::clamp(std::atof(v.c_str()), 1.0, 600.0);
    else {
      std::fprintf(stderr, "class_load: unknown option %s\n", a.c_str());
      return 64;
    }
  }
  // Must be set before the threads start, as they read it without a lock.
  sh.end = Clock::now() + std::chrono::milliseconds(static_cast<long>(s.seconds * 1000));
  // The held streams first: the measuring ones, opened last, are the newest
  // (the server keeps the newest streams).
  std::vector<int> held = hold_streams(sh);
  std::this_thread::sleep_for(200ms);
  std::vector<std::thread> threads;
  for (int i = 0; i < s.streams; ++i) threads.emplace_back(teacher_stream, std::ref(sh));
  // Gives the streams time to connect before the first result is sent.
  std::this_thread::sleep_for(300ms);
  std::thread slow(slow_clients, std::ref(sh));
  std::thread big(big_bodies, std::ref(sh));
  std::thread longs(long_lines, std::ref(sh));
  std::vector<std::thread> pupils;
  for (int p = 1; p <= s.pupils; ++p) pupils.emplace_back(pupil, std::ref(sh), p);
  for (auto& t : pupils) t.join();
  // The last lines reach the streams.
  for (int i = 0; i < 30; ++i) {
    {
      std::lock_guard lock(sh.mutex);
      // latency_ms has one entry per distinct result, so equal sizes mean that each has been seen.
      // Otherwise this waits up to 30 times 100 ms, about 3 s, with the mutex free during each
      // sleep so that the streams can record.
      if (s.streams == 0 || sh.latency_ms.size() >= sh.sent_at.size()) break;
    }
    std::this_thread::sleep_for(100ms);
  }
  // Must come before the joins, or the streams and slow clients would run on until the end time.
  // The big bodies and long lines do not look at it: they end with their own counts or the time.
  sh.pupils_done = true;
  for (auto& t : threads) t.join();
  slow.join();
  big.join();
  longs.join();
  for (int fd : held) ::close(fd);
  std::lock_guard lock(sh.mutex);
  std::printf("results_given %zu\nresults_acked %d\nseen_by_teacher %zu\n", sh.sent_at.size(),
              sh.acked.load(), sh.latency_ms.size());
  std::printf("latency_p50_ms %.2f\nlatency_p99_ms %.2f\nlatency_max_ms %.2f\n",
              percentile(sh.latency_ms, 0.5), percentile(sh.latency_ms, 0.99),
              percentile(sh.latency_ms, 1.0));
  std::printf("refused_429 %d\nfailed_posts %d\nstream_reconnects %d\nbig_413 %d of %d\n",
              sh.refused_429.load(), sh.failed_posts.load(), sh.reconnects.load(),
              sh.big_413.load(), s.big);
  if (s.long_lines > 0)
    std::printf("long_lines_refused %d of %d\nlong_lines_cut_short %d\n", sh.long_refused.load(),
                s.long_lines, sh.long_cut.load());
  // Success means only that each result given was acknowledged; latencies, refusals and lines the
  // teacher missed are printed but do not change the exit code.
  return sh.acked.load() == static_cast<int>(sh.sent_at.size()) ? 0 : 1;
}
