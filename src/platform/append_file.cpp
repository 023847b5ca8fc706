#include "platform/append_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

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

int lock(int fd) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

}  // namespace

int append_whole_line(const std::string& path, std::string_view line, std::string_view header) {
  const std::filesystem::path file(path);
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec))
    std::filesystem::create_directories(file.parent_path(), ec);
  Descriptor fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  if (fd.get() < 0) return errno;
  if (const int err = lock(fd.get())) return err;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  // Only a regular file is a journal (a device such as /dev/full still
  // takes the write and reports its own error).
  std::string bytes;
  if (S_ISREG(st.st_mode) && st.st_size == 0) {
    bytes = header;
  } else if (S_ISREG(st.st_mode)) {
    char last = '\n';
    if (::pread(fd.get(), &last, 1, st.st_size - 1) == 1 && last != '\n') bytes = "\r\n";
  }
  bytes += line;
  int err = write_all(fd.get(), bytes);
  if (err == 0 && S_ISREG(st.st_mode) && ::fsync(fd.get()) != 0) err = errno;
  // A line that did not go out whole is taken back: the next reader finds
  // the journal as it was.
  if (err != 0 && S_ISREG(st.st_mode)) (void)::ftruncate(fd.get(), st.st_size);
  if (err != 0) return err;
  return fd.close();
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
