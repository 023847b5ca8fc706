#include "platform/append_file.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/system/system.h"

namespace platform {
namespace {

namespace os = system;

// Closes the descriptor, which also gives back its lock.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { (void)close(); }
  int get() const { return fd_; }
  // 0, or the errno of a close that failed (a write the system could not finish).
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 ? os::close_file(fd) : 0;
  }

 private:
  int fd_;
};

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const long long n = os::write_some(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Waits a bounded time for another program's lock: a journal held for
// minutes (by hand, or by a program that hangs) must not stop the lesson.
int lock(int fd) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(APPEND_LOCK_WAIT_MS);
  for (;;) {
    const int err = os::lock_file(fd, false);
    if (err == 0) return 0;
    if (err != EWOULDBLOCK || Clock::now() >= until) return err;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Whether the file ends inside a quoted field (a line cut short in a
// quoted name): read as a spreadsheet reads ';'-separated text.
bool ends_inside_quotes(int fd, std::uint64_t size) {
  enum { FIELD_START, UNQUOTED, QUOTED, QUOTE_IN_QUOTED } state = FIELD_START;
  char chunk[1 << 16];
  for (std::uint64_t at = 0; at < size;) {
    const long long n = os::read_at(fd, chunk, sizeof chunk, at);
    if (n <= 0) return false;
    at += static_cast<std::uint64_t>(n);
    for (long long i = 0; i < n; ++i) {
      const char c = chunk[i];
      const bool ends_field = c == ';' || c == '\n' || c == '\r';
      switch (state) {
        case FIELD_START:
          state = c == '"' ? QUOTED : ends_field ? FIELD_START : UNQUOTED;
          break;
        case UNQUOTED:
          if (ends_field) state = FIELD_START;
          break;
        case QUOTED:
          if (c == '"') state = QUOTE_IN_QUOTED;
          break;
        case QUOTE_IN_QUOTED:
          state = c == '"' ? QUOTED : ends_field ? FIELD_START : UNQUOTED;
          break;
      }
    }
  }
  return state == QUOTED;
}

// What goes before the line: the header of a new file, or the end of a last
// line left open (closing its quote, so that no reader takes the next lines
// into it).
std::string before_line(int fd, std::uint64_t size, std::string_view header) {
  if (size == 0) return std::string(header);
  char last = '\n';
  if (os::read_at(fd, &last, 1, size - 1) != 1 || last == '\n') return "";
  return ends_inside_quotes(fd, size) ? "\"\r\n" : "\r\n";
}

}  // namespace

int append_whole_line(const std::string& path, std::string_view line, std::string_view header) {
  AppendNote note;
  return append_whole_line(path, line, header, note);
}

int append_whole_line(const std::string& path, std::string_view line, std::string_view header,
                      AppendNote& note) {
  note = {};
  const std::filesystem::path file = os::path_of(path);
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec))
    std::filesystem::create_directories(file.parent_path(), ec);
  bool made = false;
  Descriptor fd(os::open_journal(path, made));
  if (fd.get() < 0) return errno;
  os::Kind kind{};
  std::uint64_t size = 0;
  if (const int err = os::file_kind(fd.get(), kind, size)) return err;
  // Only a regular file is a journal: a FIFO or a device would swallow
  // lines, or block in the write.
  if (kind != os::Kind::regular) return ESPIPE;
  if (const int err = os::end_nonblocking(fd.get())) return err;
  if (made)
    os::share_like_folder(fd.get(), os::utf8_of(file.has_parent_path() ? file.parent_path() : "."));
  if (const int err = lock(fd.get())) {
    // Some network filesystems offer no locks: one write with O_APPEND
    // still keeps a line whole on the file's own machine.
    if (err != ENOLCK) return err;
    note.without_lock = true;
  }
  // The size again, now that the lock is ours: another program may have
  // appended meanwhile.
  if (const int err = os::file_kind(fd.get(), kind, size)) return err;
  std::string bytes = before_line(fd.get(), size, header);
  bytes += line;
  int err = write_all(fd.get(), bytes);
  if (err == 0) err = os::sync_file(fd.get());
  // A line that did not go out whole (a full disk, a file-size limit) is
  // taken back: the next reader finds the journal as it was.
  if (err != 0) (void)os::truncate_file(fd.get(), size);
  if (err != 0) return err;
  return fd.close();
}

FileLock::~FileLock() {
  if (fd_ >= 0) (void)os::close_file(fd_);
}

int FileLock::lock(const std::string& path) {
  if (fd_ >= 0) return 0;
  const int fd = os::open_file(path, os::Open::write);
  if (fd < 0) return errno;
  if (const int err = platform::lock(fd); err != 0) {
    (void)os::close_file(fd);
    return err == ENOLCK ? 0 : err;
  }
  fd_ = fd;
  return 0;
}

std::string append_error_text(int err) {
  switch (err) {
    case ELOOP:
      return "it is a symbolic link, which a journal never follows (it could lead into "
             "another account's file)";
    case ESPIPE:
      return "it is not a regular file";
    case EWOULDBLOCK:
      return "another program has held its lock for over a second";
    default:
      return std::strerror(err);
  }
}

std::string computer_name() { return os::computer_name(); }
std::string account_name() { return os::account_name(); }
std::string user_data_folder() { return os::user_data_folder(); }

}  // namespace platform
