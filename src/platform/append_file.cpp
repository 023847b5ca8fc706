#include "platform/append_file.h"

#include <cerrno>
#include <filesystem>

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

}  // namespace

int append_whole_line(const std::string& path, std::string_view line, std::string_view header) {
  const std::filesystem::path file = os::path_of(path);
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec))
    std::filesystem::create_directories(file.parent_path(), ec);
  Descriptor fd(os::open_file(path, os::Open::append));
  if (fd.get() < 0) return errno;
  if (const int err = os::lock_file(fd.get(), true)) return err;
  os::Kind kind{};
  std::uint64_t size = 0;
  if (const int err = os::file_kind(fd.get(), kind, size)) return err;
  // Only a regular file is a journal (a device such as /dev/full still
  // takes the write and reports its own error).
  const bool regular = kind == os::Kind::regular;
  std::string bytes;
  if (regular && size == 0) {
    bytes = header;
  } else if (regular) {
    char last = '\n';
    if (os::read_at(fd.get(), &last, 1, size - 1) == 1 && last != '\n') bytes = "\r\n";
  }
  bytes += line;
  int err = write_all(fd.get(), bytes);
  if (err == 0 && regular) err = os::sync_file(fd.get());
  // A line that did not go out whole is taken back: the next reader finds
  // the journal as it was.
  if (err != 0 && regular) (void)os::truncate_file(fd.get(), size);
  if (err != 0) return err;
  return fd.close();
}

std::string computer_name() { return os::computer_name(); }
std::string account_name() { return os::account_name(); }
std::string user_data_folder() { return os::user_data_folder(); }

}  // namespace platform
