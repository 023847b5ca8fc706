/*
 * Wraps the Linux calls for files, locks, folders, names and signals. Opening, reading, writing
 * and seeking hand back the system's result, with -1 and errno on failure, while closing, locking,
 * syncing, truncating and file_kind() return 0 or the error number itself. Lookups of names and
 * folders try a second source where there is one and end in an empty string. prepare_process()
 * belongs before any file is opened, because a file opened while a standard descriptor is closed
 * could take its number.
 */
#include "platform/system/system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace platform::system {

// O_NONBLOCK keeps the open of a fifo from waiting for its other end; end_nonblocking() takes the
// flag off again. Writing does not truncate: old content stays until it is overwritten or cut by
// truncate_file().
int open_file(const std::string& path, Open how) {
  switch (how) {
    case Open::read:
      return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    case Open::write:
      return ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    case Open::append:
      return ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  }
  // Reached only by a value outside the three cases; errno is set so that it fails just as open()
  // does.
  errno = EINVAL;
  return -1;
}

// Opens the journal for appending and tells through made whether this call created it. O_NOFOLLOW
// makes the open fail when the last part of the path is a symbolic link.
int open_journal(const std::string& path, bool& made) {
  const int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  made = false;
  // Opened without O_CREAT first: in a sticky folder that all may write,
  // the system refuses O_CREAT on another account's existing file.
  int fd = ::open(path.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    // O_EXCL lets just one of two processes racing here create the file; the other gets EEXIST,
    // opens the existing file and leaves made false.
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), flags);
  }
  return fd;
}

// Widens the file's rights to match its folder and never narrows them: a 0644 file becomes 0664 in
// a 0775 folder and 0666 in a 0777 one. This is best effort, so a failed stat or fchmod is not
// reported.
void share_like_folder(int fd, const std::string& folder_path) {
  struct stat folder {};
  struct stat own {};
  if (::stat(folder_path.c_str(), &folder) != 0 || ::fstat(fd, &own) != 0) return;
  const mode_t mode = own.st_mode & 0777;
  mode_t shared = mode;
  if (folder.st_mode & S_IWGRP) shared |= S_IRGRP | S_IWGRP;
  if (folder.st_mode & S_IWOTH) shared |= S_IROTH | S_IWOTH;
  if (shared != mode) (void)::fchmod(fd, shared);
}

long long file_position(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

// The current flags are read first so that the others, such as O_APPEND, survive.
int end_nonblocking(int fd) {
  return ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? 0 : errno;
}

int close_file(int fd) { return ::close(fd) == 0 ? 0 : errno; }

// This and the two reads below may move fewer than n bytes and do not retry after a signal; the
// caller handles both.
long long write_some(int fd, const void* bytes, std::size_t n) { return ::write(fd, bytes, n); }
long long read_some(int fd, void* bytes, std::size_t n) { return ::read(fd, bytes, n); }
// pread() leaves the file position alone, so file_position() gives the same answer before and
// after.
long long read_at(int fd, void* bytes, std::size_t n, std::uint64_t offset) {
  return ::pread(fd, bytes, n, static_cast<off_t>(offset));
}

// Asks about the open descriptor, not a path, so the answer holds even if the name now leads to
// another file. On failure kind and size keep their old values.
int file_kind(int fd, Kind& kind, std::uint64_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  size = static_cast<std::uint64_t>(st.st_size);
  kind = S_ISREG(st.st_mode)                          ? Kind::regular
         : S_ISDIR(st.st_mode)                        ? Kind::folder
         : S_ISFIFO(st.st_mode)                       ? Kind::fifo
         : S_ISSOCK(st.st_mode)                       ? Kind::socket
         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? Kind::device
                                                      : Kind::other;
  return 0;
}

// Without wait, a lock held elsewhere returns EWOULDBLOCK at once. The lock belongs to the open
// file and goes when its last descriptor is closed.
int lock_file(int fd, bool wait) {
  while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

int sync_file(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }
// A length beyond the end extends the file with zero bytes; the file position does not move.
int truncate_file(int fd, std::uint64_t length) {
  return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

std::filesystem::path path_of(std::string_view utf8) { return std::filesystem::path(utf8); }
std::string utf8_of(const std::filesystem::path& path) { return path.string(); }

std::string executable_path() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.is_absolute()) return exe.string();
  // The system cannot name a path longer than a page; the name the program
  // was started by is shorter, and the current folder has not moved since.
  const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  // Only the too-long case falls back to the starting name; any other failure, or a name without a
  // slash, gives an empty string.
  if (ec.value() != ENAMETOOLONG || !started || !std::strchr(started, '/')) return {};
  return started;
}

std::string computer_name() {
  // One byte is held back because gethostname() may leave a cut name without its ending zero.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string account_name() {
  // sysconf() gives -1 when it knows no limit, and then 16384 bytes are used.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    std::string full = found->pw_gecos ? found->pw_gecos : "";
    // The full name is the part before the first comma: "Pupil Seven,Room 4" gives "Pupil Seven".
    // Without a comma the whole text stays.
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

std::string home_folder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// Lists folders from weakest to strongest, the user's own last. With XDG_CONFIG_DIRS "/a:b:/c" the
// result starts /c, /a, and b is skipped as relative.
std::vector<std::string> settings_folders() {
  // Relative folders in the variables are ignored, as the XDG rules ask.
  const auto absolute = [](std::string_view folder) {
    return !folder.empty() && folder.front() == '/';
  };
  std::vector<std::string> folders;
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::string_view list = dirs && *dirs ? dirs : "/etc/xdg";
  while (!list.empty()) {
    const auto colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    // The last-named is the weakest.
    if (absolute(folder)) folders.insert(folders.begin(), std::string(folder));
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  // A relative XDG_CONFIG_HOME counts as unset and falls through to HOME.
  if (const char* home = std::getenv("XDG_CONFIG_HOME"); home && absolute(home))
    folders.emplace_back(home);
  else if (const char* h = std::getenv("HOME"); h && *h)
    folders.push_back(std::string(h) + "/.config");
  return folders;
}

std::tm local_time(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

void prepare_process() {
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      // open() takes the lowest free number, and lower ones are already filled, so null is
      // normally fd itself and must then stay open.
      const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
      }
    }
  // A reader that goes away is a write that fails (exit 74), not a silent
  // death; so is a file-size limit, rather than a death mid-line.
  std::signal(SIGPIPE, SIG_IGN);
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool output_is_terminal() { return ::isatty(STDOUT_FILENO) != 0; }

std::vector<std::string> arguments(int argc, char** argv) { return {argv, argv + argc}; }

namespace {
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
}  // namespace

std::span<const int> stop_signals() { return STOP_SIGNALS; }
std::span<const int> fault_signals() { return FAULT_SIGNALS; }

// A null new action only reads the current one. An ignored signal gives false too, so a caller can
// leave it ignored.
bool signal_has_default_action(int signal_number) {
  struct sigaction now {};
  return sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_DFL;
}

// pause() returns only after a signal handler has run; an ignored signal does not wake it.
void wait_a_moment() { ::pause(); }

}  // namespace platform::system
