#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace platform {
namespace {

// The old code for a failed open, told apart the way the PC's file services did.
int open_error(int err, const std::string& name) {
  switch (err) {
    case ENOENT: {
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

}  // namespace

int ReadFile::open(std::string_view name_view) {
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
