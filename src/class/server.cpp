/*
 * Serves a lesson over HTTP: pupils fetch the site's files and the class list and post batches of
 * events; the teacher's page reads the address, the journal and a live stream. A request passes
 * the throttle before its route, which checks the class code or the teacher's key where one is
 * needed. send() writes results to the ledger and tells the hub, and events() passes on what the
 * hub gives out. bind() comes before run(), which blocks until the loop ends; stop() comes from
 * another thread, and the two agree through serving and stop_asked under serving_mutex.
 */
#include "class/server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <unordered_set>

#include "class/batch.h"
#include "class/connection.h"
#include "class/hub.h"
#include "class/ledger.h"
#include "class/qr.h"
#include "class/rate.h"
#include "class/site.h"
#include "platform/net.h"
#include "platform/system/system.h"
#include "services/journal.h"

namespace algo_class {

namespace {

using nlohmann::json;

constexpr std::size_t MAX_CONNECTIONS = 256;
constexpr std::size_t MAX_HEADERS = 64;
constexpr int BACKLOG = 128;
constexpr std::string_view CSP =
    "default-src 'self'; script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval' blob:; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self'; "
    "worker-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
    "form-action 'none'";

// One thread for each connection, made when it comes and ended with it, at
// most MAX_CONNECTIONS at once (the others wait their turn in order): a slow
// client or an open stream holds only its own thread, and with nobody
// connected no thread waits.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  // With 256 connections running, the next one is queued; work() takes it up when one of them
  // ends.
  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    if (running_ >= MAX_CONNECTIONS) {
      waiting_.push_back(std::move(fn));
      return;
    }
    ++running_;
    std::thread(&ConnectionThreads::work, this, std::move(fn)).detach();
  }
  // The threads are detached and use this object's members, so the library must not destroy the
  // queue before the last of them is done.
  void shutdown() override {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return running_ == 0 && waiting_.empty(); });
  }

 private:
  void work(std::function<void()> fn) {
    for (;;) {
      fn();
      // A thread that finds a waiting connection goes on with it and running_ stays as it is; the
      // count falls only when the thread ends.
      std::unique_lock lock(mutex_);
      if (waiting_.empty()) {
        --running_;
        // The lock stays held until the thread has really ended, so shutdown() cannot see running_
        // at 0 while the thread still has locals to destroy.
        std::notify_all_at_thread_exit(done_, std::move(lock));
        return;
      }
      fn = std::move(waiting_.front());
      waiting_.pop_front();
    }
  }

  std::mutex mutex_;
  std::condition_variable done_;
  std::size_t running_ = 0;
  std::deque<std::function<void()>> waiting_;
};

// One compact line. Bytes that are not valid UTF-8 become replacement characters; the default
// handler would throw.
std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void answer_json(httplib::Response& res, int status, const json& value) {
  res.status = status;
  res.set_content(dump(value), "application/json; charset=utf-8");
}

void refuse(httplib::Response& res, int status, std::string_view why) {
  answer_json(res, status, json{{"error", why}});
}

// Looks at every byte even after a difference, so the time taken does not tell how much of the
// start was right.
bool same_secret(std::string_view given, std::string_view secret) {
  if (given.size() != secret.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < secret.size(); ++i)
    diff |= static_cast<unsigned char>(given[i] ^ secret[i]);
  return diff == 0;
}

// The last form is an IPv4 loopback address as an IPv6 socket reports it.
bool loopback(const std::string& address) {
  return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

// The host a request names (its Host without the port) is this computer
// under a name only it has: a page from elsewhere whose name was turned to
// 127.0.0.1 (DNS rebinding) names its own.
bool names_this_computer(std::string_view host) {
  // An IPv6 host keeps its brackets, since its own colons would confuse the search for the port:
  // [::1]:8080 becomes [::1], and localhost:8080 becomes localhost. Without a closing bracket npos
  // + 1 wraps to 0, and the empty name matches nothing.
  if (host.starts_with("[")) {
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  std::string lower(host);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "127.0.0.1" || lower == "localhost" || lower == "[::1]";
}

std::string clock_text() {
  // std::localtime returns a buffer shared by all threads, so it is called and read under one
  // lock.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const std::time_t now = std::time(nullptr);
  const std::tm* t = std::localtime(&now);
  char text[16] = "00:00:00";
  if (t) std::strftime(text, sizeof text, "%H:%M:%S", t);
  return text;
}

}  // namespace

struct Server::Impl {
  ServerSettings settings;
  Ledger& ledger;
  Hub& hub;
  GuardedServer http;
  std::intptr_t listening = -1;
  int bound_port = 0;
  // Built from settings, so it must stay declared after it.
  RateLimit per_address{settings.address_rate, settings.address_burst};
  // Thirty requests at once, then ten a second.
  RateLimit per_device{10, 30};
  RateLimit events_per_address{EVENTS_PER_SECOND, EVENTS_BURST};
  std::mutex answers_mutex;
  // Ids of the answers already shown, so that a batch sent twice does not show them twice. It
  // grows for as long as the server lives.
  std::unordered_set<std::string> answers_seen;
  // run() and stop() from two threads: a stop before the library's loop has
  // begun would be lost, so it waits for the loop to begin.
  enum class Serving { NOT_YET, SERVING, DONE };
  std::mutex serving_mutex;
  std::condition_variable serving_changed;
  Serving serving = Serving::NOT_YET;
  bool stop_asked = false;

  Impl(ServerSettings s, Ledger& l, Hub& h) : settings(std::move(s)), ledger(l), hub(h) {
    configure();
    routes();
  }
  // The handlers registered with http hold this, so the object must stay where it was made.
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (serving == Serving::NOT_YET) close_unserved();
  }

  // The library closes its socket only when its loop ends: a server bound
  // and never served closes it here.
  void close_unserved() {
    // bound_port is above 0 only after a successful bind; after a failed one, listening may still
    // hold the number of a socket the library has closed. Setting it to -1 keeps the destructor
    // from closing it again after run() has.
    if (bound_port > 0 && listening >= 0) platform::close_socket(listening);
    listening = -1;
  }

  // From this computer, to this computer by its own name, with the key.
  bool teacher_request(const httplib::Request& req) const {
    return loopback(req.remote_addr) && names_this_computer(req.get_header_value("Host")) &&
           same_secret(req.get_param_value("key"), settings.key);
  }

  // On false the 403 is already in res, and the caller must just return; pupil() works the same
  // way.
  bool teacher(const httplib::Request& req, httplib::Response& res) {
    if (!teacher_request(req)) {
      refuse(res, 403, "forbidden");
      return false;
    }
    res.set_header("Cache-Control", "no-store");
    return true;
  }

  bool pupil(const httplib::Request& req, httplib::Response& res) {
    if (!same_secret(req.get_param_value("class"), settings.code)) {
      refuse(res, 403, "wrong class code");
      return false;
    }
    res.set_header("Cache-Control", "no-store");
    return true;
  }

  void configure() {
    http.new_task_queue = [] { return new ConnectionThreads; };
    // SO_REUSEADDR alone: the library's own choice adds SO_REUSEPORT, which
    // lets a second server share the port and take half the results.
    http.set_socket_options([this](socket_t sock) {
      // bind() and close_unserved() need the raw socket, and the library hands it out only in this
      // callback.
      listening = static_cast<std::intptr_t>(sock);
      platform::prepare_listening_socket(listening);
    });
    http.set_tcp_nodelay(true);
    // Each read within 1 s; the connection (class/connection.h) takes one
    // request each, so no thread waits on an idle kept-alive connection.
    http.set_read_timeout(1, 0);
    http.set_write_timeout(5, 0);
    http.set_payload_max_length(MAX_BODY);
    httplib::Headers every_answer;
    for (const auto& [name, value] : EVERY_ANSWER_HEADERS)
      every_answer.emplace(std::string(name), std::string(value));
    http.set_default_headers(std::move(every_answer));
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      // Handled ends the request here, before a route is looked for; Unhandled lets it go on.
      if (req.headers.size() > MAX_HEADERS) {
        refuse(res, 431, "too many header lines");
        return httplib::Server::HandlerResponse::Handled;
      }
      // The teacher's page is not throttled; everyone else is, per address.
      const bool teacher = req.path.starts_with("/api/teacher/") && teacher_request(req);
      if (!teacher && !per_address.allow(req.remote_addr)) {
        res.set_header("Retry-After", "1");
        refuse(res, 429, "too many requests");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      // Gives the library's own errors a JSON body too; a reason already written by refuse()
      // stays.
      if (res.body.empty()) answer_json(res, res.status, json{{"error", res.status}});
    });
  }

  void routes() {
    // The library tries the patterns of a method in the order they were registered, so the exact
    // paths must come before /api/.* and that one before .*, which would otherwise take them all.
    http.Get("/api/roster", [this](const httplib::Request& req, httplib::Response& res) {
      if (pupil(req, res)) answer_json(res, 200, json{{"roster", settings.roster}});
    });
    http.Post("/api/send",
              [this](const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& reader) { send(req, res, reader); });
    http.Get("/api/teacher/info", [this](const httplib::Request& req, httplib::Response& res) {
      if (!teacher(req, res)) return;
      answer_json(res, 200,
                  json{{"address", pupils_address()},
                       {"addresses", addresses()},
                       {"code", settings.code},
                       {"lan", settings.lan},
                       {"port", bound_port},
                       {"journal", journal_name()}});
    });
    http.Get("/api/teacher/qr.svg", [this](const httplib::Request& req, httplib::Response& res) {
      if (!teacher(req, res)) return;
      const std::string svg = qr_svg(pupils_address());
      if (svg.empty()) return refuse(res, 500, "no QR code");
      res.set_content(svg, "image/svg+xml");
    });
    http.Get(
        "/api/teacher/journal.csv", [this](const httplib::Request& req, httplib::Response& res) {
          if (!teacher(req, res)) return;
          std::string text = services::journal_header();
          for (const auto& line : ledger.lines()) text += line + "\r\n";
          res.set_header("Content-Disposition", "attachment; filename=\"" + journal_name() + "\"");
          res.set_content(text, "text/csv; charset=utf-8");
        });
    http.Get("/api/teacher/events", [this](const httplib::Request& req, httplib::Response& res) {
      if (teacher(req, res)) events(res);
    });
    // A content reader, left unread: a POST without a body and without a
    // Content-Length (curl -X POST) is taken as well.
    http.Post("/api/teacher/stop", [this](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader&) {
      if (!teacher(req, res)) return;
      answer_json(res, 200, json{{"stopping", true}});
      // Only asks for the stop. Server::stop() called here would wait for the loop to end, and the
      // loop waits for this very connection's thread.
      platform::request_stop();
    });
    http.Get("/api/.*", [](const httplib::Request&, httplib::Response& res) {
      refuse(res, 404, "no such request");
    });
    http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { site(req, res); });
  }

  void send(const httplib::Request& req, httplib::Response& res,
            const httplib::ContentReader& reader) {
    if (!pupil(req, res)) return;
    // Refuses a body that declares itself too big before any of it is read. A length that is not a
    // plain number is counted as too big.
    if (req.has_header("Content-Length")) {
      const std::string length = req.get_header_value("Content-Length");
      std::uint64_t n = 0;
      const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), n);
      if (ec != std::errc() || end != length.data() + length.size()) n = MAX_BODY + 1;
      if (n > MAX_BODY) return refuse(res, 413, "body over 64 KB");
    }
    std::string body;
    bool too_big = false;
    // Counts what really arrives, since a chunked body declares no length. Returning false makes
    // the reader fail as well, so too_big has to be looked at before read.
    const bool read = reader([&](const char* data, std::size_t length) {
      if (body.size() + length > MAX_BODY) {
        too_big = true;
        return false;
      }
      body.append(data, length);
      return true;
    });
    if (too_big) return refuse(res, 413, "body over 64 KB");
    if (!read) return refuse(res, 400, "body cut short");
    Batch batch;
    if (const std::string why = read_batch(body, batch); !why.empty()) return refuse(res, 400, why);
    // Devices are the pupils' own words: the address bounds what they add up to.
    const auto events = static_cast<double>(batch.events.size() + batch.refused.size());
    if (!per_device.allow(batch.device) || !events_per_address.allow(req.remote_addr, events)) {
      res.set_header("Retry-After", "1");
      return refuse(res, 429, "too many requests");
    }
    const std::string computer =
        batch.computer.empty() ? settings.computer_default : batch.computer;
    json ack = json::array();
    bool failed = false;
    for (const Event& e : batch.events) {
      Presence p{e.pupil, computer, e.part, clock_text(), std::chrono::steady_clock::now()};
      // Any event shows that the pupil is there, even one whose result then cannot be written.
      hub.seen(batch.device, p);
      if (e.kind == EventKind::RESULT) {
        const std::string line = services::journal_line(e.result, e.pupil, computer);
        int error = 0;
        const Written w = ledger.write(e.id, line, error);
        if (w == Written::FAILED) {
          // The id stays out of ack, so the reply does not claim a result the journal lacks; the
          // other events still go on.
          failed = true;
          continue;
        }
        // Only a line written just now goes to the teacher's page; a repeated id is acknowledged
        // without being shown again.
        if (w == Written::NOW) {
          std::string shown = line;
          while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
          hub.add_line(shown);
        }
      } else if (e.kind == EventKind::ANSWER) {
        bool fresh = false;
        {
          std::lock_guard lock(answers_mutex);
          // insert() tests and marks in one step, so of two requests with the same id only one
          // finds it fresh. The lock is released before the hub is called.
          fresh = answers_seen.insert(e.id).second;
        }
        if (fresh)
          hub.add_answer(dump(json{{"pupil", e.pupil},
                                   {"computer", computer},
                                   {"part", e.part},
                                   {"stage", e.stage},
                                   {"n", e.n},
                                   {"right", e.right},
                                   {"time", e.time}}));
      }
      ack.push_back(e.id);
    }
    // Refused ids stand in both lists, so the sender can tell that they arrived and that they were
    // not taken.
    for (const auto& id : batch.refused) ack.push_back(id);
    json answer{{"ack", ack}};
    if (!batch.refused.empty()) answer["refused"] = batch.refused;
    // 503 only when nothing at all was acknowledged: with one failed result out of three the
    // answer is 200 with two ids, with all three failed it is 503.
    answer_json(res, failed && ack.empty() ? 503 : 200, answer);
  }

  void events(httplib::Response& res) {
    const std::uint64_t stream = hub.open_stream();
    struct Progress {
      std::size_t sent = 0;
      std::uint64_t presence = 0;
    };
    // The provider is called again and again after this method has returned, so its place in the
    // stream lives on the heap, shared by the copies of the lambda.
    auto progress = std::make_shared<Progress>();
    // Exactly "text/event-stream": the library compresses every other text type, which
    // would hold the events back in its buffer.
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, stream, progress](std::size_t, httplib::DataSink& sink) {
          std::string out;
          // False ends the response. The last lambda then closes the stream, also when the client
          // has gone away, so each open_stream() gets its close_stream().
          if (!hub.next(stream, progress->sent, progress->presence, out)) return false;
          return sink.write(out.data(), out.size());
        },
        [this, stream](bool) { hub.close_stream(stream); });
  }

  void site(const httplib::Request& req, httplib::Response& res) {
    const std::string file = site_file(settings.site_root, req.path);
    // The journal gets the same 404 as a file that does not exist, so the reply does not give away
    // that it is there.
    if (file.empty() || teachers_only(file)) return refuse(res, 404, "not found");
    std::error_code ec;
    // The size is promised to the client as the length of the body; with ec a missing file gives
    // an error code, not an exception.
    const auto size = std::filesystem::file_size(platform::system::path_of(file), ec);
    auto in = std::make_shared<std::ifstream>(platform::system::path_of(file), std::ios::binary);
    if (ec || !*in) return refuse(res, 404, "not found");
    const std::string_view type = content_type(file);
    if (type.starts_with("text/html")) res.set_header("Content-Security-Policy", std::string(CSP));
    res.set_header("Cache-Control", "no-cache");
    res.set_content_provider(
        static_cast<std::size_t>(size), std::string(type),
        [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          char buffer[16384];
          in->seekg(static_cast<std::streamoff>(offset));
          in->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
          const auto got = in->gcount();
          if (got <= 0) return false;
          return sink.write(buffer, static_cast<std::size_t>(got));
        });
  }

  std::string journal_name() const {
    return platform::system::utf8_of(platform::system::path_of(ledger.journal_path()).filename());
  }

  // The journal and its ids, should the teacher keep them in the site's folder.
  bool teachers_only(const std::string& file) const {
    std::error_code ec;
    // equivalent() compares the files themselves, not their names, so a link or another spelling
    // of the path is caught as well. A journal not yet made only sets ec and does not match.
    for (const std::string& own : {ledger.journal_path(), ledger.ids_path()})
      if (std::filesystem::equivalent(platform::system::path_of(file),
                                      platform::system::path_of(own), ec))
        return true;
    return false;
  }

  // Uses the first address and bound_port, so it is right only after bind(). The class code in it
  // is the parameter pupil() checks.
  std::string pupils_address() const {
    const auto all = addresses();
    return "http://" + (all.empty() ? std::string("127.0.0.1") : all.front()) + ":" +
           std::to_string(bound_port) + "/?class=" + settings.code;
  }

  std::vector<std::string> addresses() const {
    if (!settings.lan) return {"127.0.0.1"};
    auto all = platform::lan_addresses();
    // Never empty, so the teacher's page has an address to show even without a network.
    if (all.empty()) all.push_back("127.0.0.1");
    return all;
  }
};

Server::Server(ServerSettings settings, Ledger& ledger, Hub& hub)
    : impl_(std::make_unique<Impl>(std::move(settings), ledger, hub)) {}

Server::~Server() = default;

// With port 0 the system picks the port, and bound_port keeps the real one for the addresses
// shown.
bool Server::bind() {
  const std::string host = impl_->settings.lan ? "0.0.0.0" : "127.0.0.1";
  const int port = impl_->settings.port;
  if (port == 0) {
    impl_->bound_port = impl_->http.bind_to_any_port(host);
    if (impl_->bound_port <= 0) return false;
  } else {
    if (!impl_->http.bind_to_port(host, port)) return false;
    impl_->bound_port = port;
  }
  // The library listens with a backlog of 5; 40 pupils pressing at once need more.
  platform::set_listen_backlog(impl_->listening, BACKLOG);
  return true;
}

int Server::port() const { return impl_->bound_port; }
bool Server::run() {
  Impl& i = *impl_;
  {
    std::lock_guard lock(i.serving_mutex);
    // Looked at under the same lock that sets SERVING: a stop() that came earlier is seen here,
    // and a later one finds SERVING and waits.
    if (i.stop_asked) {
      i.close_unserved();
      return true;
    }
    i.serving = Impl::Serving::SERVING;
  }
  const bool ok = i.http.listen_after_bind();
  {
    // Set even when the loop failed, or a stop() already waiting would never wake.
    std::lock_guard lock(i.serving_mutex);
    i.serving = Impl::Serving::DONE;
  }
  i.serving_changed.notify_all();
  return ok;
}

void Server::stop() {
  Impl& i = *impl_;
  // First, because the library's loop ends only after every connection thread has, and an open
  // event stream holds one.
  i.hub.stop();
  std::unique_lock lock(i.serving_mutex);
  i.stop_asked = true;
  // Before run() the flag alone is enough, and after DONE there is nothing to stop, so both cases
  // fall through at once.
  while (i.serving == Impl::Serving::SERVING) {
    if (i.http.is_running()) {
      i.http.stop();
      i.serving_changed.wait(lock, [&] { return i.serving == Impl::Serving::DONE; });
      return;
    }
    // SERVING is set a moment before the library's loop really runs, so this looks again every 2
    // ms. The wait releases the lock, which lets run() set DONE if the loop never starts.
    i.serving_changed.wait_for(lock, std::chrono::milliseconds(2));
  }
}

std::string Server::pupils_address() const { return impl_->pupils_address(); }
std::vector<std::string> Server::addresses() const { return impl_->addresses(); }

// Must keep to the alphabet and length code_like() accepts. 32 characters in 6 places give 2^30
// codes, and as 32 is a power of two the remainder favours no character.
std::string random_code() {
  static constexpr std::string_view LETTERS = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  std::string code;
  for (int i = 0; i < 6; ++i) code += LETTERS[device() % LETTERS.size()];
  return code;
}

// 32 digits of 4 bits each make 128 random bits, in the form key_like() accepts.
std::string random_key() {
  std::random_device device;
  std::string key;
  for (int i = 0; i < 32; ++i) key += "0123456789abcdef"[device() % 16];
  return key;
}

}  // namespace algo_class
