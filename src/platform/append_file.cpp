#include "platform/append_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace platform {
namespace {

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
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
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
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || Clock::now() >= until) return errno;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The journal's own opening: never through a symbolic link (which could
// lead a privileged run into another account's file), and never waiting
// on a FIFO. Tells whether this call made the file.
int open_journal(const std::string& path, bool& made) {
  const int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  made = false;
  // Opened without O_CREAT first: in a sticky folder that all may write,
  // the system refuses O_CREAT on another account's existing file.
  int fd = ::open(path.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), flags);
  }
  return fd;
}

// A new journal in a folder that others may write is theirs to write too.
void share_like_folder(int fd, const std::filesystem::path& file, mode_t mode) {
  struct stat folder {};
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
  if (::stat(dir.c_str(), &folder) != 0) return;
  mode_t shared = mode & 0777;
  if (folder.st_mode & S_IWGRP) shared |= S_IRGRP | S_IWGRP;
  if (folder.st_mode & S_IWOTH) shared |= S_IROTH | S_IWOTH;
  if (shared != (mode & 0777)) (void)::fchmod(fd, shared);
}

// Whether the file ends inside a quoted field (a line cut short in a
// quoted name): read as a spreadsheet reads ';'-separated text.
bool ends_inside_quotes(int fd, off_t size) {
  enum { FIELD_START, UNQUOTED, QUOTED, QUOTE_IN_QUOTED } state = FIELD_START;
  char chunk[1 << 16];
  for (off_t at = 0; at < size;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n <= 0) return false;
    at += n;
    for (ssize_t i = 0; i < n; ++i) {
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
std::string before_line(int fd, const struct stat& st, std::string_view header) {
  if (st.st_size == 0) return std::string(header);
  char last = '\n';
  if (::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n') return "";
  return ends_inside_quotes(fd, st.st_size) ? "\"\r\n" : "\r\n";
}

}  // namespace

int append_whole_line(const std::string& path, std::string_view line, std::string_view header) {
  AppendNote note;
  return append_whole_line(path, line, header, note);
}

int append_whole_line(const std::string& path, std::string_view line, std::string_view header,
                      AppendNote& note) {
  note = {};
  const std::filesystem::path file(path);
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec))
    std::filesystem::create_directories(file.parent_path(), ec);
  bool made = false;
  Descriptor fd(open_journal(path, made));
  if (fd.get() < 0) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  // Only a regular file is a journal: a FIFO or a device would swallow
  // lines, or block in the write.
  if (!S_ISREG(st.st_mode)) return ESPIPE;
  if (::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) return errno;
  if (made) share_like_folder(fd.get(), file, st.st_mode);
  if (const int err = lock(fd.get())) {
    // Some network filesystems offer no locks: one write with O_APPEND
    // still keeps a line whole on the file's own machine.
    if (err != ENOLCK) return err;
    note.without_lock = true;
  }
  // The size again, now that the lock is ours: another program may have
  // appended meanwhile.
  if (::fstat(fd.get(), &st) != 0) return errno;
  std::string bytes = before_line(fd.get(), st, header);
  bytes += line;
  int err = write_all(fd.get(), bytes);
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  // A line that did not go out whole (a full disk, a file-size limit) is
  // taken back: the next reader finds the journal as it was.
  if (err != 0) (void)::ftruncate(fd.get(), st.st_size);
  if (err != 0) return err;
  return fd.close();
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

int FileLock::lock(const std::string& path) {
  if (fd_ >= 0) return 0;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
  if (fd < 0) return errno;
  if (const int err = platform::lock(fd); err != 0) {
    ::close(fd);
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

std::string computer_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string account_name() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    std::string full = found->pw_gecos ? found->pw_gecos : "";
    full = full.substr(0, full.find(','));
    if (!full.empty()) return full;
    if (found->pw_name && *found->pw_name) return found->pw_name;
  }
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::string user_data_folder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share";
  return "";
}

}  // namespace platform
