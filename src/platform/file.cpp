/*
 * Finds and reads data files through POSIX calls and reports failures as the old PC codes.
 * data_folders builds the search list, open_in tries it in order through open, and open leaves a
 * stdio stream that seek and read share until close. open_error translates errno for opening only;
 * seek and read choose their codes directly.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

namespace platform {
namespace {

// The old code for a failed open, told apart the way the PC's file services did.
int open_error(int err, const std::string& name) {
  switch (err) {
    case ENOENT: {
      // For a/b.dat, ENOENT gives 2 if a is a directory and 3 if not; a bare name has no parent
      // and gives 2.
      const std::filesystem::path parent = std::filesystem::path(name).parent_path();
      std::error_code ec;
      return parent.empty() || std::filesystem::is_directory(parent, ec) ? FILE_NOT_FOUND
                                                                         : FILE_PATH_NOT_FOUND;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FILE_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return FILE_TOO_MANY_OPEN;
    case EIO:
      return FILE_READ_FAULT;
    default:  // EACCES, EPERM, EISDIR, EROFS and the rest
      return FILE_ACCESS_DENIED;
  }
}

bool not_there(int rc) { return rc == FILE_NOT_FOUND || rc == FILE_PATH_NOT_FOUND; }

}  // namespace

std::string executable_folder() {
  std::error_code ec;
  // This link is Linux's way to the running program; where it cannot be read, data_folders keeps
  // only the current directory.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute()) return {};
  return exe.parent_path().string();
}

std::vector<std::string> data_folders() {
  std::vector<std::string> folders{""};
  const std::string exe = executable_folder();
  if (exe.empty()) return folders;
  std::error_code cwd_error;
  const std::filesystem::path cwd = std::filesystem::current_path(cwd_error);
  const std::filesystem::path data =
      (std::filesystem::path(exe) / ALGO_DATA_FROM_BIN).lexically_normal();
  for (const std::filesystem::path& folder : {std::filesystem::path(exe), data}) {
    std::error_code ec;
    // The current directory is already first in the list.
    if (!cwd_error && std::filesystem::equivalent(folder, cwd, ec)) continue;
    if (std::find(folders.begin(), folders.end(), folder.string()) == folders.end())
      folders.push_back(folder.string());
  }
  return folders;
}

int ReadFile::open_in(const std::vector<std::string>& folders, std::string_view name,
                      std::size_t& tried) {
  int first = FILE_NOT_FOUND;
  tried = 0;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    tried = i + 1;
    const std::string path = folders[i].empty()
                                 ? std::string(name)
                                 : (std::filesystem::path(folders[i]) / name).string();
    const int rc = open(path);
    if (!not_there(rc)) return rc;
    // A miss in a later folder leaves this code alone: 2 from the first and 3 from the second
    // still returns 2.
    if (i == 0) first = rc;
  }
  return first;
}

int ReadFile::open(std::string_view name_view) {
  // Closing first means a failed open leaves no file open, not the earlier one.
  close();
  const std::string name(name_view);
  // Non-blocking, so that a FIFO in place of the file cannot hang the open.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return open_error(errno, name);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FILE_ACCESS_DENIED;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    // fdopen takes over fd only when it succeeds, so it is closed here; errno is saved first
    // because close may change it.
    const int err = errno;
    ::close(fd);
    return open_error(err, name);
  }
  return FILE_OK;
}

int ReadFile::seek(std::uint32_t position) {
  if (!file_) return FILE_INVALID_HANDLE;
  return std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0 ? FILE_OK : FILE_SEEK_ERROR;
}

int ReadFile::read(std::span<std::uint8_t> dest, std::size_t& got) {
  got = 0;
  if (!file_) return FILE_INVALID_HANDLE;
  got = std::fread(dest.data(), 1, dest.size(), file_);
  if (std::ferror(file_)) {
    // The stream's error flag stays set until cleared, and would make a later good read report a
    // fault. got keeps the bytes that came before the error.
    std::clearerr(file_);
    return FILE_READ_FAULT;
  }
  return FILE_OK;
}

void ReadFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace platform
