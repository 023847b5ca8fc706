#include "trace/trace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/system/system.h"
#include "text/cp866.h"
#include "trace/trace_sink.h"

namespace trace {
namespace {

namespace os = platform::system;

// Lines gather in a buffer and go out in big writes: at every end of the run,
// when the buffer is full, and when a signal stops the process or it crashes.
constexpr std::size_t TRACE_BUFFER_BYTES = 1 << 16;
char trace_buffer[TRACE_BUFFER_BYTES];
// Whole lines only: a signal never writes half of one.
std::atomic<std::size_t> trace_buffered{0};
int trace_fd = -1;
std::vector<std::string>* trace_lines = nullptr;
// Whoever writes to the file holds it: the run, or a signal's handler. A
// signal that finds the run writing leaves its stop to the run, once the
// block is out, so that no block is written twice and the file ends in a
// whole line.
std::atomic<bool> writing{false};
volatile std::sig_atomic_t stop_pending = 0;
static_assert(std::atomic<bool>::is_always_lock_free &&
              std::atomic<std::size_t>::is_always_lock_free);

std::string trace_path;
bool trace_failed = false;

// Ends the process by the signal's own action: at once, or, in that
// signal's handler, as the handler returns.
void stop_by(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// False with errno set when the bytes could not all be written.
bool write_all(const char* bytes, std::size_t n) {
  while (n > 0) {
    const long long written = os::write_some(trace_fd, bytes, n);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes += written;
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

// Takes the file for the run; a handler on another thread that has it ends
// the process meanwhile.
void hold_file() {
  while (writing.exchange(true)) os::wait_a_moment();
}

// Gives the file back, and carries out a stop that came meanwhile.
void release_file() {
  writing = false;
  if (const int s = stop_pending) stop_by(s);
}

// Where the file's whole lines end: -1 where it cannot tell (a pipe).
long long whole_lines_end() { return os::file_position(trace_fd); }

bool write_buffer() {
  if (trace_fd < 0 || trace_buffered == 0) return true;
  hold_file();
  const bool written = write_all(trace_buffer, trace_buffered);
  const int err = errno;
  trace_buffered = 0;
  release_file();
  errno = err;
  return written;
}

// A trace that cannot be written is closed, and the run told (trace_ok);
// a block that went out only in part (a full disk, a file-size limit) is
// taken back, so that the file ends in a whole line.
void fail_trace(int err, long long whole_up_to) {
  if (whole_up_to >= 0) (void)os::truncate_file(trace_fd, static_cast<std::uint64_t>(whole_up_to));
  (void)os::close_file(trace_fd);
  trace_fd = -1;
  trace_buffered = 0;
  trace_failed = true;
  std::fprintf(stderr, "algo: cannot write the trace file \"%s\": %s\n", trace_path.c_str(),
               std::strerror(err));
}

void flush_buffer() {
  const long long whole = trace_fd >= 0 ? whole_lines_end() : -1;
  if (!write_buffer()) fail_trace(errno, whole);
}

// Only write(2) and the signal's own default action: both are safe here.
void flush_and_stop(int signal_number) {
  if (writing.exchange(true)) {
    // A fault would come again on return; a stop from outside can wait.
    const auto stops = os::stop_signals();
    const bool from_outside = std::find(stops.begin(), stops.end(), signal_number) != stops.end();
    if (from_outside)
      stop_pending = signal_number;
    else
      stop_by(signal_number);
    return;
  }
  if (trace_fd >= 0) (void)write_all(trace_buffer, trace_buffered);
  stop_by(signal_number);
}

// Where a library (a sanitizer) already handles a signal, it is left to it.
void flush_on_signals() {
  for (const auto signals : {os::stop_signals(), os::fault_signals()})
    for (const int s : signals)
      if (os::signal_has_default_action(s)) std::signal(s, flush_and_stop);
}

// Why the trace file cannot be opened, or "" once it is open and the run's own.
std::string open_file(const std::filesystem::path& path) {
  // Not truncated before it is ours: another run may be writing it. Opened
  // without waiting, so that a FIFO nobody reads says so instead of hanging.
  trace_fd = os::open_file(os::utf8_of(path), os::Open::write);
  if (trace_fd < 0)
    return errno == ENXIO ? "it is a FIFO that no program reads" : std::strerror(errno);
  os::Kind kind{};
  std::uint64_t size = 0;
  std::string problem;
  int err = os::file_kind(trace_fd, kind, size);
  const bool regular = err == 0 && kind == os::Kind::regular;
  if (err == 0 && regular) {
    err = os::lock_file(trace_fd, false);
    if (err == EWOULDBLOCK) problem = "another run is writing it";
  }
  if (err == 0 && regular) err = os::truncate_file(trace_fd, 0);
  if (err == 0) err = os::end_nonblocking(trace_fd);
  if (err != 0 && problem.empty()) problem = std::strerror(err);
  if (!problem.empty()) {
    (void)os::close_file(trace_fd);
    trace_fd = -1;
  }
  return problem;
}

}  // namespace

bool open_trace_file(const std::filesystem::path& path, std::string& problem) {
  close_trace();
  trace_failed = false;
  trace_path = os::utf8_of(path);
  problem = open_file(path);
  if (trace_fd >= 0) flush_on_signals();
  return trace_fd >= 0;
}

bool open_trace_file(const std::filesystem::path& path) {
  std::string problem;
  return open_trace_file(path, problem);
}

void trace_to_memory(std::vector<std::string>* lines) { trace_lines = lines; }

void flush_trace() { flush_buffer(); }

bool close_trace() {
  flush_buffer();
  if (trace_fd >= 0) {
    if (const int err = os::close_file(trace_fd); err != 0) {
      trace_fd = -1;
      fail_trace(err, -1);
    }
  }
  trace_fd = -1;
  return trace_ok();
}

bool trace_ok() { return !trace_failed; }

bool tracing() { return trace_fd >= 0 || trace_lines != nullptr; }

void trace_line(std::string_view json) {
  if (trace_lines) trace_lines->emplace_back(json);
  if (trace_fd < 0) return;
  const std::size_t n = json.size() + 1;
  if (trace_buffered + n > TRACE_BUFFER_BYTES) flush_buffer();
  if (trace_fd < 0) return;
  if (n > TRACE_BUFFER_BYTES) {
    const long long whole = whole_lines_end();
    hold_file();
    const bool written = write_all(json.data(), json.size()) && write_all("\n", 1);
    const int err = errno;
    release_file();
    if (!written) fail_trace(err, whole);
    return;
  }
  const std::size_t at = trace_buffered;
  std::memcpy(trace_buffer + at, json.data(), json.size());
  trace_buffer[at + json.size()] = '\n';
  trace_buffered.store(at + n, std::memory_order_release);
}

void JsonLine::grow(std::size_t n) {
  const std::size_t capacity = std::max(2 * capacity_, size_ + n);
  auto bigger = std::make_unique<char[]>(capacity);
  std::memcpy(bigger.get(), data_, size_);
  heap_ = std::move(bigger);
  data_ = heap_.get();
  capacity_ = capacity;
}

// The string as JSON: quoted, with what must be escaped escaped.
void append_json_string(JsonLine& line, std::string_view s) {
  static constexpr char HEX[] = "0123456789abcdef";
  line.put('"');
  // Runs of characters that need no escape go in at once.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x20 && b != '"' && b != '\\') continue;
    line.put(s.substr(run, i - run));
    run = i + 1;
    if (b == '"' || b == '\\') {
      line.put('\\');
      line.put(static_cast<char>(b));
    } else if (b == '\n') {
      line.put("\\n");
    } else {
      const char escape[] = {'\\', 'u', '0', '0', HEX[b >> 4], HEX[b & 15]};
      line.put({escape, sizeof escape});
    }
  }
  line.put(s.substr(run));
  line.put('"');
}

JsonLine& JsonLine::str(std::string_view k, std::string_view utf8) {
  key(k);
  append_json_string(*this, utf8);
  return *this;
}

JsonLine& JsonLine::str_cp866(std::string_view k, std::string_view cp866_bytes) {
  key(k);
  char* p = room(2 + 6 * cp866_bytes.size());
  *p++ = '"';
  for (const char c : cp866_bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    // Every byte but these becomes UTF-8 that needs no escape.
    if (b == '"' || b == '\\') {
      *p++ = '\\';
    } else if (b == 0) {
      std::memcpy(p, "\\u0000", 6);
      p += 6;
      continue;
    }
    const cp866::Utf8Bytes& u = cp866::utf8_of(b);
    std::memcpy(p, u.bytes, 3);
    p += u.size;
  }
  *p++ = '"';
  size_ = static_cast<std::size_t>(p - data_);
  return *this;
}

JsonLine& JsonLine::list(std::string_view k, std::span<const std::uint8_t> values) {
  key(k);
  put('[');
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) put(',');
    number(values[i]);
  }
  put(']');
  return *this;
}

}  // namespace trace
