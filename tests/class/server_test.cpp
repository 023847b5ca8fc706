// The class server against what a classroom may send it: a table of hostile
// requests, slow and flooding clients, the teacher's streams, a second
// server on the same port. A real server on 127.0.0.1, a free port.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "class/connection.h"
#include "raw_http.h"
#include "server_fixture.h"

namespace class_test {
namespace {

using namespace std::chrono_literals;

// An event's id has to begin with its device and a dash. Several tests and table rows spell
// k3J9xQ2m out, so a change here must be made there too.
const std::string DEVICE = "k3J9xQ2m";
const std::string SEND = std::string("/api/send?class=") + CODE;

// Adds the first query parameter, so path must not have a query of its own.
std::string with_key(const std::string& path, const std::string& key = KEY) {
  return path + "?key=" + key;
}

// The request with its Host line naming host instead ("" leaves it out).
std::string with_host(std::string request, const std::string& host) {
  // Must match the Host line of the request byte for byte: if it is not found, replace() gets npos
  // and throws std::out_of_range.
  const std::string line = "Host: 127.0.0.1\r\n";
  const auto at = request.find(line);
  return request.replace(at, line.size(), host.empty() ? "" : "Host: " + host + "\r\n");
}

// The same id, k3J9xQ2m-1, on every call: the first one a journal sees is written, later ones are
// duplicates. Tests count its default pupil, Маша Иванова, in the journal.
std::string good_batch() { return batch(DEVICE, result_event(DEVICE + "-1")); }

// Each letter takes two bytes in UTF-8, so 33 of them are 66 bytes. The limit under test is one of
// characters, not bytes.
std::string long_name(int chars) {
  std::string s;
  for (int i = 0; i < chars; ++i) s += "я";
  return s;
}

std::string kb(int n) { return std::string(static_cast<std::size_t>(n) * 1024, 'a'); }

// One header line of a little over kbs KB; the request is otherwise well formed, so only the
// length can be the reason for a refusal.
std::string long_header_line(int kbs) {
  return "GET /ok.txt HTTP/1.1\r\nHost: x\r\nX-Long: " + kb(kbs) + "\r\nConnection: close\r\n\r\n";
}

// The length sits in the query, so the path is still that of a file the site has.
std::string long_request_line(int kbs) {
  return "GET /ok.txt?" + kb(kbs) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
}

// A request for /ok.txt whose header is exactly size bytes, in lines of
// about 4 KB (the library's own limit of a line is 8 KB).
std::string header_of(std::size_t size) {
  // These three lines take 50 bytes and the last one at least 11, so size must be 61 or more;
  // below that the unsigned subtractions wrap round.
  std::string h = "GET /ok.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
  while (size - h.size() > 4096 + 64) h += "X-Pad: " + std::string(4096 - 9, 'a') + "\r\n";
  // The 11 bytes are "X-End: " (7) and the two line ends (4). Each X-Pad line is 7 + 4087 + 2 =
  // 4096 bytes, and the loop stops with 65 to 4160 bytes to go for a large size, so the last line
  // is never too short to fill the rest exactly.
  return h + "X-End: " + std::string(size - h.size() - 11, 'a') + "\r\n\r\n";
}

// One row of the table: the bytes to send, the status they must get and, where the status alone
// does not tell enough, a piece of the body.
struct Hostile {
  const char* what;
  std::string request;
  int status;
  std::string in_body;  // "" for any
};

// The rows go to one server in this order, so they share its journal and its limits. Rows that
// reach the event checks have ids of their own (-2 to -8): an id used twice could be taken for a
// duplicate instead of being judged by its content.
std::vector<Hostile> hostile_requests() {
  // Declares 100 MB (104857600 bytes), but the row sends only 1000 bytes of it. A 413 therefore
  // has to come from the declared length, without waiting for the body.
  const std::string huge_header =
      "POST " + SEND +
      " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 104857600\r\n\r\n";
  // 102 header lines that come to less than 1 KB together, so it is their number that is refused
  // and not their size.
  std::string many_headers = "GET /ok.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
  for (int i = 0; i < 100; ++i) many_headers += "X-" + std::to_string(i) + ": y\r\n";
  many_headers += "\r\n";
  // The opposite case: only 22 header lines, each far below the library's limit for one line, but
  // over 20 KB in total.
  std::string many_long_lines = "GET /ok.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
  for (int i = 0; i < 20; ++i) many_long_lines += "X-" + std::to_string(i) + ": " + kb(1) + "\r\n";
  many_long_lines += "\r\n";
  // A fault in the batch itself (bad JSON, unknown field, bad device or id) refuses the whole
  // request with 400. A fault within one event gives 200 with that event's id under "refused", so
  // in_body is needed to tell it from success. The paths that lead out of the site or name a
  // hidden file get 404 like a file that does not exist, which tells the sender nothing about what
  // is there.
  return {
      {"the right request", post(SEND, good_batch()), 200, "\"ack\":[\"k3J9xQ2m-1\"]"},
      {"a wrong class code", post("/api/send?class=ZZZZZZ", good_batch()), 403, ""},
      {"no class code", post("/api/send", good_batch()), 403, ""},
      {"the roster with a wrong code", get("/api/roster?class=ABCDEG"), 403, ""},
      {"a body over 64 KB", huge_header + std::string(1000, ' '), 413, ""},
      {"bad JSON", post(SEND, "{\"device\":"), 400, ""},
      {"JSON that is no object", post(SEND, "[1,2]"), 400, ""},
      {"an unknown field of the batch", post(SEND, R"({"device":"k3J9xQ2m","x":1,"events":[]})"),
       400, ""},
      {"a bad device", post(SEND, batch("short", result_event("short-1"))), 400, ""},
      {"an id of another device", post(SEND, batch(DEVICE, result_event("zzzzzzzz-1"))), 400, ""},
      {"an id without its number", post(SEND, batch(DEVICE, result_event(DEVICE + "-"))), 400, ""},
      {"no events", post(SEND, batch(DEVICE, "")), 400, ""},
      {"an unknown field of an event",
       post(SEND, batch(DEVICE, R"({"id":"k3J9xQ2m-2","ev":"here","pupil":"A","html":"<b>"})")),
       200, "\"refused\":[\"k3J9xQ2m-2\"]"},
      {"a grade out of range", post(SEND, batch(DEVICE, result_event(DEVICE + "-3", "Аня", 7))),
       200, "\"refused\":[\"k3J9xQ2m-3\"]"},
      {"a name of 33 letters",
       post(SEND, batch(DEVICE, result_event(DEVICE + "-4", long_name(33)))), 200,
       "\"refused\":[\"k3J9xQ2m-4\"]"},
      {"a control character in a name",
       post(SEND, batch(DEVICE, result_event(DEVICE + "-5", "A\\u0007B"))), 200,
       "\"refused\":[\"k3J9xQ2m-5\"]"},
      {"a mark that shows a name reversed",
       post(SEND, batch(DEVICE, result_event(DEVICE + "-8", "\u202Eавон"))), 200,
       "\"refused\":[\"k3J9xQ2m-8\"]"},
      {"a stage beyond the exercise's",
       post(SEND, batch(DEVICE,
                        R"({"id":"k3J9xQ2m-7","ev":"answer","pupil":"A","part":"part2",)"
                        R"("stage":3,"n":1,"right":true,"date":"2027-01-09","time":"09:00:00"})")),
       200, "\"refused\":[\"k3J9xQ2m-7\"]"},
      {"an unknown part",
       post(SEND, batch(DEVICE, R"({"id":"k3J9xQ2m-6","ev":"here","pupil":"A","part":"part9"})")),
       200, "\"refused\":[\"k3J9xQ2m-6\"]"},
      {"the teacher's key from another host name (DNS rebinding)",
       with_host(get(with_key("/api/teacher/info")), "evil.example:8080"), 403, ""},
      {"the teacher's stop from another host name",
       with_host(post(with_key("/api/teacher/stop"), ""), "evil.example"), 403, ""},
      {"the teacher's stream without a Host", with_host(get(with_key("/api/teacher/events")), ""),
       403, ""},
      {"a forged teacher key",
       get(with_key("/api/teacher/info", "0123456789abcdef0123456789abcdee")), 403, ""},
      {"no teacher key", get("/api/teacher/events"), 403, ""},
      {"the journal with the class code", get("/api/teacher/journal.csv?class=ABCDEF"), 403, ""},
      {"a stop with the class code", post("/api/teacher/stop?class=ABCDEF", ""), 403, ""},
      {"a path with ..", get("/../secret.txt"), 404, ""},
      {"a path with encoded ..", get("/%2e%2e/secret.txt"), 404, ""},
      {"a path with doubly encoded ..", get("/%252e%252e/secret.txt"), 404, ""},
      {"a path with a backslash", get("/sub\\..\\..\\secret.txt"), 404, ""},
      {"a path with an encoded backslash", get("/sub%5c..%5c..%5csecret.txt"), 404, ""},
      // Windows' other names for a file, its devices and other drives: refused
      // on every system, served nowhere.
      {"a drive letter", get("/C:/windows/win.ini"), 404, ""},
      {"an encoded drive letter", get("/C%3A%5Cwindows%5Cwin.ini"), 404, ""},
      {"a file's data stream", get("/ok.txt::$DATA"), 404, ""},
      {"a name with a trailing dot", get("/ok.txt."), 404, ""},
      {"a name with a trailing space", get("/ok.txt%20"), 404, ""},
      {"a folder with a trailing dot", get("/sub./page.html"), 404, ""},
      {"a short name", get("/SUB~1/page.html"), 404, ""},
      {"the console device", get("/CON"), 404, ""},
      {"the null device with an extension", get("/sub/nul.txt"), 404, ""},
      {"a serial port", get("/com1.html"), 404, ""},
      {"a printer port in lower case", get("/lpt9"), 404, ""},
      {"a symbolic link out of the site", get("/out.txt"), 404, ""},
      {"a linked folder out of the site", get("/up/secret.txt"), 404, ""},
      {"NUL before an extension", get("/ok.txt%00.html"), 404, ""},
      {"a hidden file", get("/.hidden"), 404, ""},
      {"an unknown request", get("/api/results"), 404, ""},
      {"too many header lines", many_headers, 431, ""},
      {"a header line of 1 MB", long_header_line(1024), 431, ""},
      {"a request line of 100 KB", long_request_line(100), 414, ""},
      {"a header of 20 KB in lines of 1 KB", many_long_lines, 431, ""},
      {"a header of 16 KB", header_of(algo_class::MAX_HEADER), 200, "ok"},
      {"a header of 16 KB and a byte", header_of(algo_class::MAX_HEADER + 1), 431, ""},
  };
}

// Each test gets a new object, and so its own folder, journal and server with the server's own
// limits. Tests that need other settings replace server but keep dir.
class ClassServer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fresh_dir();
    server = std::make_unique<RunningServer>(dir);
    // A fatal failure here keeps the test's body from running, so tests may use the port without
    // checking it.
    ASSERT_TRUE(server->bound());
  }
  std::filesystem::path dir;
  std::unique_ptr<RunningServer> server;
};

// Sends every row on its own connection to the same server, so a row that broke the server would
// show in the rows after it.
TEST_F(ClassServer, RefusesEachHostileRequestAndServesTheRest) {
  for (const Hostile& h : hostile_requests()) {
    const std::string answer = exchange(server->port(), h.request);
    EXPECT_EQ(status_of(answer), h.status) << h.what << "\n" << answer.substr(0, 300);
    if (!h.in_body.empty()) {
      EXPECT_NE(body_of(answer).find(h.in_body), std::string::npos) << h.what << "\n" << answer;
    }
    // Asked of every answer, refusals included, also those given before the header was read in
    // full.
    EXPECT_NE(answer.find("X-Content-Type-Options: nosniff"), std::string::npos) << h.what;
  }
  // Only the right request's result is in the journal; the refused ones are not.
  EXPECT_EQ(count_in(server->journal(), "Маша Иванова"), 1);
  // Аня is the pupil of the event with grade 7, which was refused inside a request answered with
  // 200.
  EXPECT_EQ(count_in(server->journal(), "Аня"), 0);
}

// Letter case and the port in the Host line must not matter: 8080 and 80 are accepted though the
// server listens on whatever free port it was given. The table of hostile requests holds the other
// half of this rule, the host names that get 403.
TEST_F(ClassServer, TheTeachersKeyWorksUnderEveryNameOfThisComputer) {
  for (const char* host :
       {"127.0.0.1", "localhost", "LocalHost:8080", "127.0.0.1:8080", "[::1]:80"}) {
    EXPECT_EQ(
        status_of(exchange(server->port(), with_host(get(with_key("/api/teacher/info")), host))),
        200)
        << host;
  }
}

// Not a TEST_F, since the journal's name has to be given when the server is built. The fixture
// creates the site folder before it opens the journal, so site/class.csv can be written.
TEST(ClassServerJournal, AJournalInsideTheSiteIsNeverServed) {
  const auto dir = fresh_dir();
  RunningServer server(dir, 0, 0, "site/class.csv");
  ASSERT_TRUE(server.bound());
  EXPECT_EQ(status_of(exchange(server.port(), post(SEND, good_batch()))), 200);
  // Shows that the file exists and has content; without this a 404 below could simply mean that
  // there is no such file.
  ASSERT_EQ(count_in(server.journal(), "Маша Иванова"), 1);
  EXPECT_EQ(status_of(exchange(server.port(), get("/class.csv"))), 404);
  EXPECT_EQ(status_of(exchange(server.port(), get("/class.ids"))), 404);
  // The site itself is still served, so the 404s are about those names and not about the whole
  // folder.
  EXPECT_EQ(status_of(exchange(server.port(), get("/ok.txt"))), 200);
}

// Also checks that "/" gives index.html and that dashes, underscores and inner dots in a name are
// allowed, so the strict rules for paths do not refuse ordinary files.
TEST_F(ClassServer, ServesTheSiteWithTypesAndTheHtmlWithItsPolicy) {
  struct Case {
    const char* path;
    const char* type;
    const char* body;
  } cases[] = {{"/", "text/html", "<p>index</p>"},
               {"/sub/page.html", "text/html", "<p>sub</p>"},
               {"/ok.txt", "text/plain", "ok"},
               {"/sub/a-b_c.2.txt", "text/plain", "dashes"}};
  for (const Case& c : cases) {
    const std::string answer = exchange(server->port(), get(c.path));
    EXPECT_EQ(status_of(answer), 200) << c.path;
    // Matches only the beginning of the value, so a charset may follow the type.
    EXPECT_NE(answer.find(std::string("Content-Type: ") + c.type), std::string::npos) << c.path;
    EXPECT_EQ(body_of(answer), c.body) << c.path;
    // Compares two booleans, so it fails both when a page lacks the policy and when a plain text
    // file carries it.
    EXPECT_EQ(answer.find("Content-Security-Policy") != std::string::npos,
              std::string(c.type) == "text/html")
        << c.path;
    // The teacher's page holds its key in its address: no link or request
    // from a page tells it on.
    EXPECT_NE(answer.find("Referrer-Policy: no-referrer"), std::string::npos) << c.path;
  }
}

// A chunked request declares no total length, so the server can find the excess only by counting
// while it reads. This is the counterpart of the table's row with the large Content-Length.
TEST_F(ClassServer, RefusesAChunkedBodyOver64KB) {
  RawConnection c(server->port());
  ASSERT_TRUE(c.send("POST " + SEND +
                     " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                     "Transfer-Encoding: chunked\r\n\r\n"));
  // The size is in hexadecimal: 4000 is 16384 bytes, or 16 KB. Four chunks make exactly 64 KB and
  // the fifth goes over. The closing line end is not part of that size.
  const std::string chunk = std::string("4000\r\n") + std::string(0x4000, ' ') + "\r\n";
  // 80 KB in all, unless the server has refused before.
  for (int i = 0; i < 5 && c.send(chunk); ++i) {
  }
  // The result is ignored because the server may have closed by now. If it is still reading, this
  // empty chunk ends the body, so it has no reason to wait for more.
  c.send("0\r\n\r\n");
  EXPECT_EQ(status_of(c.read_all()), 413);
}

// A device that lost the answer sends the same event again. It must hear of the id once more, or
// it would go on sending, but the journal must not count the result twice.
TEST_F(ClassServer, TheSameIdTwiceIsWrittenOnceAndAcknowledgedTwice) {
  for (int i = 0; i < 2; ++i) {
    const std::string answer = exchange(server->port(), post(SEND, good_batch()));
    EXPECT_EQ(status_of(answer), 200);
    EXPECT_NE(body_of(answer).find("k3J9xQ2m-1"), std::string::npos);
  }
  EXPECT_EQ(count_in(server->journal(), "Маша Иванова"), 1);
}

TEST_F(ClassServer, ARestartedServerKnowsTheIdsItWrote) {
  EXPECT_EQ(status_of(exchange(server->port(), post(SEND, good_batch()))), 200);
  // The old server has to be gone before the new one is built: a plain assignment would construct
  // the second while the first still had the journal open.
  server.reset();
  // The same dir, so the ids can be known only from what the first server left on disk.
  server = std::make_unique<RunningServer>(dir);
  ASSERT_TRUE(server->bound());
  EXPECT_EQ(status_of(exchange(server->port(), post(SEND, good_batch()))), 200);
  EXPECT_EQ(count_in(server->journal(), "Маша Иванова"), 1);
}

// Binding must fail rather than share the port, since pupils' results could otherwise end up in
// either of two journals.
TEST_F(ClassServer, ASecondServerOnTheSamePortIsRefused) {
  RunningServer second(fresh_dir() / "second", server->port());
  // No thread was started for it, so its destructor has nothing to stop.
  EXPECT_FALSE(second.bound());
  // And the first still takes every result.
  EXPECT_EQ(status_of(exchange(server->port(), post(SEND, good_batch()))), 200);
}

// A hundred unfinished requests would use up a small fixed set of threads; the pupil's request in
// each round shows that there is still one to answer it.
TEST_F(ClassServer, SlowClientsHoldOnlyTheirOwnThreads) {
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 100; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server->port()));
    // The request line is complete but the header is not, so the server must go on reading.
    ASSERT_TRUE(slow.back()->send("GET /ok.txt HTTP/1.1\r\n"));
  }
  // A byte every half second keeps them open; meanwhile a pupil is answered.
  for (int round = 0; round < 3; ++round) {
    std::this_thread::sleep_for(500ms);
    // Lands in the name of a header line that never ends. Whether the byte still gets through does
    // not matter here, so the result is not checked.
    for (auto& c : slow) c->send("X");
    EXPECT_EQ(status_of(exchange(server->port(), post(SEND, good_batch()))), 200);
  }
  // One that stops sending is let go by the server (the read timeout).
  RawConnection silent(server->port());
  // Ends after a whole header line but without the empty line that closes the header, and then
  // sends nothing more.
  ASSERT_TRUE(silent.send("GET /ok.txt HTTP/1.1\r\nHost: x\r\n"));
  EXPECT_TRUE(silent.closed_within(5s));
}

// Each connection sends over 1 MB in a single line, odd numbers as a header line (431) and even
// ones as a request line (414), 16 of each. Every client must get its proper status and not just a
// dropped connection.
TEST_F(ClassServer, ManyLongLinesAtOnceAreEachRefusedWhileAPupilIsServed) {
  constexpr int CONNECTIONS = 32;
  // Sized before the threads start: each writes only its own element, so no lock is needed, and
  // the values are read after all the joins.
  std::vector<int> statuses(CONNECTIONS);
  std::vector<std::thread> clients;
  for (int i = 0; i < CONNECTIONS; ++i)
    clients.emplace_back([&, i] {
      statuses[static_cast<std::size_t>(i)] = status_of(
          exchange(server->port(), i % 2 ? long_header_line(1024) : long_request_line(1024)));
    });
  // Sent while the clients may still be running, which is the point of the test, so it must stay
  // before the joins.
  EXPECT_EQ(status_of(exchange(server->port(), post(SEND, good_batch()))), 200);
  for (auto& t : clients) t.join();
  for (int i = 0; i < CONNECTIONS; ++i)
    EXPECT_EQ(statuses[static_cast<std::size_t>(i)], i % 2 ? 431 : 414) << i;
}

// A read timeout alone does not help here, because each byte starts it anew; only a limit on the
// request as a whole ends this connection.
TEST_F(ClassServer, AHeaderTrickledByteByByteIsCutAtTheRequestsDeadline) {
  RawConnection c(server->port());
  ASSERT_TRUE(c.send("GET /ok.txt HTTP/1.1\r\nX-Slow: "));
  // Each byte well within the read timeout, the whole far beyond the deadline.
  const auto start = std::chrono::steady_clock::now();
  bool closed = false;
  // The 15 s bound makes a server without a deadline fail the test instead of hanging it.
  while (!closed && std::chrono::steady_clock::now() - start < 15s) {
    // closed_within() is also the pause between two bytes, up to 400 ms, and notices a close that
    // send() has not yet run into.
    closed = !c.send("a") || c.closed_within(400ms);
  }
  EXPECT_TRUE(closed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 12s);
}

TEST_F(ClassServer, AFloodFromOneAddressIsThrottledAndThenServedAgain) {
  // A limit that a slow (sanitized, loaded) client still outruns.
  server.reset();
  // 20 requests a second, from which the fixture sets a burst of 40. The old server is released
  // first because both use the same journal.
  server = std::make_unique<RunningServer>(dir, 0, 20);
  ASSERT_TRUE(server->bound());
  int refused = 0;
  RawConnection kept(server->port());
  // Stops at the first 429. The 600 tries are only an upper bound, for a server that never
  // refuses.
  for (int i = 0; i < 600 && refused == 0; ++i) {
    const std::string answer = exchange(server->port(), get("/ok.txt"));
    refused += status_of(answer) == 429;
  }
  EXPECT_GT(refused, 0);
  // At 20 requests a second, 2.5 s are worth 50, more than the burst of 40, so the address has its
  // allowance back.
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(status_of(exchange(server->port(), get("/ok.txt"))), 200);
  // The teacher's page is not throttled by the pupils' flood.
  EXPECT_EQ(status_of(exchange(server->port(), get(with_key("/api/teacher/info")))), 200);
}

// One event to a request, each with a new id. AFloodOfDevicesDoesNotSwellWhoIsHere sends 150 such
// requests without a pause from as many devices and none is refused, so the 429 here comes from
// the limit for one device.
TEST_F(ClassServer, ADeviceSendingTooFastIsThrottled) {
  int refused = 0;
  for (int i = 1; i <= 60 && refused == 0; ++i) {
    const std::string answer = exchange(
        server->port(), post(SEND, batch(DEVICE, result_event(DEVICE + "-" + std::to_string(i)))));
    refused += status_of(answer) == 429;
  }
  EXPECT_GT(refused, 0);
}

// The first result is sent before the stream opens and must be replayed from the journal; the
// second is sent while it is open and must arrive by itself.
TEST_F(ClassServer, TheTeacherSeesTheJournalAndEachNewLineLive) {
  EXPECT_EQ(status_of(exchange(server->port(), post(SEND, good_batch()))), 200);
  RawConnection stream(server->port());
  // Offers gzip, yet the checks below look for plain text: the stream has to come uncompressed
  // even to a client that accepts compression.
  ASSERT_TRUE(stream.send(get(with_key("/api/teacher/events"), "Accept-Encoding: gzip\r\n")));
  // The stream stays open, so this read ends by its wait and returns what has come so far.
  std::string seen = stream.read_all(300ms);
  EXPECT_NE(seen.find("Content-Type: text/event-stream"), std::string::npos) << seen;
  // The fields are separated by semicolons: date, time and pupil from result_event(), then the
  // computer from batch().
  EXPECT_NE(seen.find("event: line\ndata: 2027-01-09;09:05:07;Маша Иванова;pc1"), std::string::npos)
      << seen;
  EXPECT_EQ(status_of(exchange(server->port(),
                               post(SEND, batch(DEVICE, result_event(DEVICE + "-2", "Петя"))))),
            200);
  // Replaces the earlier text, so what is found below can only have arrived after the second
  // result.
  seen = stream.read_all(300ms);
  EXPECT_NE(seen.find(";Петя;pc1;"), std::string::npos) << seen;
  EXPECT_NE(seen.find("event: presence"), std::string::npos) << seen;
  const std::string info = body_of(exchange(server->port(), get(with_key("/api/teacher/info"))));
  EXPECT_NE(info.find(R"("address":"http://127.0.0.1:)"), std::string::npos) << info;
  EXPECT_NE(info.find(R"("lan":false)"), std::string::npos) << info;
  const std::string qr = exchange(server->port(), get(with_key("/api/teacher/qr.svg")));
  EXPECT_NE(qr.find("<svg"), std::string::npos);
  // What the teacher shows the room never holds the teacher's key.
  EXPECT_EQ(info.find(KEY), std::string::npos) << info;
  EXPECT_EQ(qr.find(KEY), std::string::npos);
  const std::string csv = exchange(server->port(), get(with_key("/api/teacher/journal.csv")));
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the
  // Cyrillic names. It is searched for and not expected at the start, because the answer still has
  // its header in front.
  EXPECT_NE(csv.find("\xEF\xBB\xBF"), std::string::npos);
  EXPECT_NE(csv.find(";Петя;"), std::string::npos);
}

TEST_F(ClassServer, AnOpenStreamEndsWhenNewerStreamsTakeItsPlace) {
  std::vector<std::unique_ptr<RawConnection>> streams;
  // Runs to MAX_STREAMS inclusive, one stream more than the hub keeps.
  for (std::size_t i = 0; i <= algo_class::Hub::MAX_STREAMS; ++i) {
    streams.push_back(std::make_unique<RawConnection>(server->port()));
    ASSERT_TRUE(streams.back()->send(get(with_key("/api/teacher/events"))));
    // Gives the server time to take up each stream before the next is opened, so that the first
    // one really is the oldest.
    streams.back()->read_all(100ms);
  }
  // The oldest (a reloaded page's) is closed; its thread is free again.
  EXPECT_TRUE(streams.front()->closed_within(2s));
  // Checked after the close of the oldest, when the number must be back at the limit and not below
  // it: only one stream had to go.
  EXPECT_EQ(server->hub().streams_open(), algo_class::Hub::MAX_STREAMS);
}

TEST_F(ClassServer, AFloodOfDevicesDoesNotSwellWhoIsHere) {
  // One pupil with the class code, a new device in each request: the
  // teacher's list of who is here stays a class's size.
  constexpr int DEVICES = 600;
  for (int i = 0; i < DEVICES; ++i) {
    // Counting from 100000 keeps all the names the same length, from flood100000 to flood100599,
    // and all different.
    const std::string device = "flood" + std::to_string(100000 + i);
    const std::string answer = exchange(
        server->port(),
        post(SEND, batch(device, R"({"id":")" + device + R"(-1","ev":"here","pupil":"X"})")));
    ASSERT_EQ(status_of(answer), 200) << i << answer;
    // Pauses after requests 150, 300, 450 and 600. Without it the address's limit would answer 429
    // and the test would no longer measure the list.
    if (i % 150 == 149) std::this_thread::sleep_for(1s);  // within the address's rate
  }
  EXPECT_LE(server->hub().pupils_here(), algo_class::Hub::MAX_HERE);
  RawConnection stream(server->port());
  ASSERT_TRUE(stream.send(get(with_key("/api/teacher/events"))));
  const std::string seen = stream.read_all(300ms);
  // The last presence event is the current state; earlier ones in the same text would be counted
  // twice.
  const auto presence = seen.rfind("event: presence");
  ASSERT_NE(presence, std::string::npos);
  // An empty line ends an event in the stream, so only the names within this one event are
  // counted. If it has not come in full, end is npos and the count goes on to the last name found.
  const auto end = seen.find("\n\n", presence);
  int listed = 0;
  for (auto at = seen.find("\"pupil\"", presence); at < end; at = seen.find("\"pupil\"", at + 1))
    ++listed;
  EXPECT_LE(listed, static_cast<int>(algo_class::Hub::MAX_HERE));
  // An empty list would pass the upper bound too, so at least one pupil must be there.
  EXPECT_GT(listed, 0);
}

// Each request holds 100 events under a new device, so a limit for one device never applies, and
// few requests are needed to send many events.
TEST_F(ClassServer, AFloodOfResultsFromNewDevicesIsThrottledPerAddress) {
  // A device is any string: one pupil sending full batches, a new device
  // each, is held to the address's events, not only to its requests.
  const auto start = std::chrono::steady_clock::now();
  int refused = 0;
  for (int b = 0; b < 60 && refused == 0; ++b) {
    const std::string device = "fake" + std::to_string(100000 + b);
    std::string events;
    for (int i = 1; i <= 100; ++i)
      events += (i > 1 ? "," : "") + result_event(device + "-" + std::to_string(i), "Фальшивый");
    const int status = status_of(exchange(server->port(), post(SEND, batch(device, events))));
    refused += status == 429;
  }
  // Measured and not assumed: on a slow machine the address earns more events while the loop runs,
  // and the bound below grows with it.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(refused, 0);
  // The most an address may have written: the burst, the events earned in the elapsed time, and
  // 100 more, which leaves room for one full batch at the edge.
  EXPECT_LE(
      count_in(server->journal(), "Фальшивый"),
      static_cast<int>(algo_class::EVENTS_BURST + algo_class::EVENTS_PER_SECOND * seconds) + 100);
  // A pupil of the room is served again a moment later.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(status_of(exchange(server->port(), post(SEND, good_batch()))), 200);
}

// If a stream took its place before its key was checked, MAX_STREAMS + 1 forged ones would push
// the teacher's out, as newer streams do in AnOpenStreamEndsWhenNewerStreamsTakeItsPlace.
TEST_F(ClassServer, StreamsWithAForgedKeyNeverTakeTheTeachersPlace) {
  RawConnection teacher(server->port());
  ASSERT_TRUE(teacher.send(get(with_key("/api/teacher/events"))));
  teacher.read_all(100ms);
  for (std::size_t i = 0; i <= algo_class::Hub::MAX_STREAMS; ++i) {
    // The forged keys have the right length and differ from KEY only in the last character, a
    // digit where KEY has an f, so a comparison that stops short would let them in.
    const std::string answer = exchange(
        server->port(), get(with_key("/api/teacher/events",
                                     "0123456789abcdef0123456789abcde" + std::to_string(i % 10))));
    EXPECT_EQ(status_of(answer), 403) << i;
  }
  EXPECT_EQ(server->hub().streams_open(), 1u);
  EXPECT_FALSE(teacher.closed_within(300ms));
}

// An open stream waits for news that may never come, so stop() has to wake those waits before it
// can join the server's thread.
TEST_F(ClassServer, StopsWhileStreamsWait) {
  std::vector<std::unique_ptr<RawConnection>> streams;
  for (int i = 0; i < 4; ++i) {
    streams.push_back(std::make_unique<RawConnection>(server->port()));
    ASSERT_TRUE(streams.back()->send(get(with_key("/api/teacher/events"))));
  }
  std::this_thread::sleep_for(100ms);
  // Written by the stopper's thread and read by this one, hence atomic.
  std::atomic<bool> stopped = false;
  std::thread stopper([&] {
    server->stop();
    stopped = true;
  });
  // Up to 5 s in steps of 100 ms, and no longer than stop() needs.
  for (int i = 0; i < 50 && !stopped; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(stopped) << "stop() hangs while streams wait";
  if (!stopped) {
    stopper.detach();  // the test fails instead of hanging
  } else {
    stopper.join();
  }
  // Stopping must also close the connections, so that a teacher's page notices that the server is
  // gone.
  for (auto& s : streams) EXPECT_TRUE(s->closed_within(1s));
}

}  // namespace
}  // namespace class_test
