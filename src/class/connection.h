// The class server's connections, read by its own code before the HTTP
// library parses them. The library reads a header line whole before it
// checks its length, so one client could make it hold all it sends within a
// line; here the header is read first into a buffer of MAX_HEADER bytes, and
// the library gets only a request whose header fits, and at most MAX_BODY
// bytes (and their chunks' framing) after it.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <string_view>
#include <utility>

namespace algo_class {

constexpr std::size_t MAX_HEADER = 16 * 1024;  // the request line and every header line
constexpr std::size_t MAX_REQUEST_LINE = 8 * 1024;
constexpr std::size_t MAX_BODY = 64 * 1024;
// A chunked body's sizes and line ends beside its 64 KB.
constexpr std::size_t MAX_FRAMING = 16 * 1024;
// The whole request is read within this (each read within the library's
// read timeout besides): a client sending a byte a second holds its thread
// no longer.
constexpr int REQUEST_READ_MS = 10000;

// Headers of every answer, the library's and the connection's own refusals.
constexpr std::pair<std::string_view, std::string_view> EVERY_ANSWER_HEADERS[] = {
    {"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}};

// The library's server with its connections read as above: one request each.
class GuardedServer : public httplib::Server {
 private:
  bool process_and_close_socket(socket_t sock) override;
};

}  // namespace algo_class
