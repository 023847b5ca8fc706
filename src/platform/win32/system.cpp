#include "platform/system/system.h"

// clang-format off: windows.h first, the rest need its types.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
// clang-format on

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace platform::system {
namespace {

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view w) {
  if (w.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                        nullptr);
  return out;
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The runtime refuses to open a folder (EACCES); a folder's handle read-only
// lets the caller see from its type what stands in the file's place.
int open_folder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return -1;
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY);
  if (fd < 0) ::CloseHandle(h);
  return fd;
}

}  // namespace

int open_file(const std::string& path, Open how) {
  // Binary: the bytes go out as they are, without CR before each LF.
  int flags = _O_BINARY | _O_NOINHERIT;
  switch (how) {
    case Open::read:
      flags |= _O_RDONLY;
      break;
    case Open::write:
      flags |= _O_WRONLY | _O_CREAT;
      break;
    case Open::append:
      flags |= _O_RDWR | _O_APPEND | _O_CREAT;
      break;
  }
  const std::wstring name = wide(path);
  int fd = -1;
  const errno_t err = ::_wsopen_s(&fd, name.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (err == 0) return fd;
  if (err == EACCES) {
    if (const int folder = open_folder(name); folder >= 0) return folder;
  }
  errno = err;
  return -1;
}

int open_journal(const std::string& path, bool& made) {
  const std::wstring name = wide(path);
  const int flags = _O_BINARY | _O_NOINHERIT | _O_RDWR | _O_APPEND;
  made = false;
  int fd = -1;
  errno_t err = ::_wsopen_s(&fd, name.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (err == ENOENT) {
    err = ::_wsopen_s(&fd, name.c_str(), flags | _O_CREAT | _O_EXCL, _SH_DENYNO,
                      _S_IREAD | _S_IWRITE);
    made = err == 0;
    if (err == EEXIST)
      err = ::_wsopen_s(&fd, name.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  }
  if (err == 0) return fd;
  errno = err;
  return -1;
}

void share_like_folder(int, const std::string&) {}

long long file_position(int fd) { return ::_lseeki64(fd, 0, SEEK_CUR); }

int end_nonblocking(int) { return 0; }  // nothing here waits for a FIFO's other end
int close_file(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

long long write_some(int fd, const void* bytes, std::size_t n) {
  return ::_write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30)));
}
long long read_some(int fd, void* bytes, std::size_t n) {
  return ::_read(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30)));
}
long long read_at(int fd, void* bytes, std::size_t n, std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!::ReadFile(handle_of(fd), bytes, static_cast<DWORD>(n), &got, &at)) {
    errno = ::GetLastError() == ERROR_HANDLE_EOF ? 0 : EIO;
    return errno == 0 ? 0 : -1;
  }
  return got;
}

int file_kind(int fd, Kind& kind, std::uint64_t& size) {
  HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  size = 0;
  switch (::GetFileType(h)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info{};
      if (!::GetFileInformationByHandle(h, &info)) return EIO;
      kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::regular;
      size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
      return 0;
    }
    case FILE_TYPE_PIPE:
      kind = Kind::fifo;
      return 0;
    case FILE_TYPE_CHAR:
      kind = Kind::device;
      return 0;
    default:
      kind = Kind::other;
      return 0;
  }
}

// Windows' locks are mandatory: others cannot even read the range while it
// is held, so it is held only as long as a write takes.
int lock_file(int fd, bool wait) {
  OVERLAPPED whole{};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (::LockFileEx(handle_of(fd), flags, 0, MAXDWORD, MAXDWORD, &whole)) return 0;
  const DWORD err = ::GetLastError();
  return err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING ? EWOULDBLOCK : EIO;
}

int sync_file(int fd) { return ::_commit(fd) == 0 ? 0 : errno; }
int truncate_file(int fd, std::uint64_t length) {
  return ::_chsize_s(fd, static_cast<long long>(length));
}

std::filesystem::path path_of(std::string_view utf8) { return std::filesystem::path(wide(utf8)); }
std::string utf8_of(const std::filesystem::path& path) { return narrow(path.native()); }

std::string executable_path() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return narrow(name);
    }
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

std::string computer_name() {
  wchar_t name[256] = {};
  DWORD n = 256;
  if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &n)) return "";
  return narrow({name, n});
}

std::string account_name() {
  wchar_t name[257] = {};
  DWORD n = 257;
  if (!::GetUserNameW(name, &n) || n == 0) return "";
  return narrow({name, n - 1});  // n counts the ending NUL
}

std::string user_data_folder() {
  const wchar_t* app_data = ::_wgetenv(L"APPDATA");
  return app_data ? narrow(app_data) : std::string();
}

std::string home_folder() {
  const wchar_t* home = ::_wgetenv(L"USERPROFILE");
  return home ? narrow(home) : std::string();
}

std::vector<std::string> settings_folders() {
  std::vector<std::string> folders;
  if (const wchar_t* all = ::_wgetenv(L"PROGRAMDATA"); all && *all) folders.push_back(narrow(all));
  if (const std::string own = user_data_folder(); !own.empty()) folders.push_back(own);
  return folders;
}

std::tm local_time(std::time_t when) {
  std::tm local{};
  ::localtime_s(&local, &when);
  return local;
}

void prepare_process() {
  // A program of the GUI subsystem has no console; started from one (cmd.exe)
  // it writes to that one, unless its output goes elsewhere already.
  const bool has_output = ::GetStdHandle(STD_OUTPUT_HANDLE) != nullptr &&
                          ::GetStdHandle(STD_OUTPUT_HANDLE) != INVALID_HANDLE_VALUE;
  if (!has_output && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (_fileno(stdout) < 0) (void)std::freopen("CONOUT$", "w", stdout);
    if (_fileno(stderr) < 0) (void)std::freopen("CONOUT$", "w", stderr);
  }
  if (_fileno(stdin) < 0) (void)std::freopen("NUL", "r", stdin);
  if (_fileno(stdout) < 0) (void)std::freopen("NUL", "w", stdout);
  if (_fileno(stderr) < 0) (void)std::freopen("NUL", "w", stderr);
  for (std::FILE* stream : {stdin, stdout, stderr}) (void)::_setmode(_fileno(stream), _O_BINARY);
  // The runtime writes to a console byte by byte, and a console shows the
  // bytes of one UTF-8 letter written apart as two wrong ones: whole lines
  // go out at each flush instead.
  static char output_buffer[4096], error_buffer[4096];
  if (::_isatty(_fileno(stdout))) std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  if (::_isatty(_fileno(stderr))) std::setvbuf(stderr, error_buffer, _IOFBF, sizeof error_buffer);
  ::SetConsoleOutputCP(CP_UTF8);
}

bool output_is_terminal() { return ::_isatty(_fileno(stdout)) != 0; }

std::vector<std::string> arguments(int, char**) {
  // The runtime's argv is in the ANSI code page, which loses what it lacks.
  int n = 0;
  wchar_t** wide_arguments = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(narrow(wide_arguments[i]));
  ::LocalFree(wide_arguments);
  return out;
}

namespace {
// Ctrl+C and Ctrl+Break arrive on a thread of their own.
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGBREAK};
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGFPE, SIGILL, SIGABRT};
}  // namespace

std::span<const int> stop_signals() { return STOP_SIGNALS; }
std::span<const int> fault_signals() { return FAULT_SIGNALS; }

bool signal_has_default_action(int signal_number) {
  const auto before = std::signal(signal_number, SIG_DFL);
  std::signal(signal_number, before);
  return before == SIG_DFL;
}

void wait_a_moment() { ::Sleep(1); }

}  // namespace platform::system
