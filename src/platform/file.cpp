/*
 * Opens and reads files through stdio while answering with the PC's numeric codes. An open gets a
 * descriptor from the system layer, checks that it is a regular file and only then wraps it in the
 * FILE that ReadFile owns until close. On failure errno becomes a code, and the two together
 * become a few words for the user. open_in repeats the open over a list of folders, such as the
 * one data_folders builds.
 */
#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/system/system.h"

namespace platform {
namespace {

namespace os = system;

// The old code for a failed open, told apart the way the PC's file services did.
int open_error(int err, const std::string& name) {
  switch (err) {
    case ENOENT: {
      // ENOENT does not tell which part of the path is missing, so the parent is looked up:
      // "data/x.bin" gives 2 when data is a folder, else 3. A bare name has no parent and gives 2.
      const std::filesystem::path parent = os::path_of(name).parent_path();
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

std::string problem_of(int err, int rc) {
  if (rc == FILE_NOT_FOUND) return "not there";
  // ENOTDIR, ENAMETOOLONG and ELOOP share this code; checking errno too lets them keep the
  // system's own text.
  if (rc == FILE_PATH_NOT_FOUND && err == ENOENT) return "no such folder";
  return std::strerror(err);
}

// From the file's type, not from the error of its open: Windows refuses to
// open a folder with EACCES.
const char* kind_of(os::Kind kind) {
  switch (kind) {
    case os::Kind::folder:
      return "a folder, not a file";
    case os::Kind::fifo:
      return "a FIFO, not a file";
    case os::Kind::socket:
      return "a socket, not a file";
    case os::Kind::device:
      return "a device, not a file";
    default:
      return "not a regular file";
  }
}

}  // namespace

std::string executable_folder() {
  const std::string exe = os::executable_path();
  if (exe.empty()) return {};
  return os::utf8_of(os::path_of(exe).parent_path());
}

std::vector<std::string> data_folders() {
  std::vector<std::string> folders{""};
  const std::string exe = executable_folder();
  if (exe.empty()) return folders;
  std::error_code cwd_error;
  const std::filesystem::path cwd = std::filesystem::current_path(cwd_error);
  // Normalised as text alone, so the folder need not exist.
  const std::filesystem::path data = (os::path_of(exe) / ALGO_DATA_FROM_BIN).lexically_normal();
  for (const std::filesystem::path& folder : {os::path_of(exe), data}) {
    // With ec a failed comparison counts as not equivalent instead of throwing, and the folder
    // stays in the list.
    std::error_code ec;
    // The current directory is already first in the list.
    if (!cwd_error && std::filesystem::equivalent(folder, cwd, ec)) continue;
    const std::string name = os::utf8_of(folder);
    if (std::find(folders.begin(), folders.end(), name) == folders.end()) folders.push_back(name);
  }
  return folders;
}

int ReadFile::open_in(const std::vector<std::string>& folders, std::string_view name,
                      std::vector<SearchStep>& steps) {
  steps.clear();
  // missing holds the first folder's code, or FILE_NOT_FOUND for an empty list; unusable holds the
  // first failure that is not a plain absence. Codes 2, 5, 4 give 5; codes 3, 2 give 3.
  int missing = FILE_NOT_FOUND, unusable = FILE_OK;
  for (const std::string& folder : folders) {
    const std::string path =
        folder.empty() ? std::string(name) : os::utf8_of(os::path_of(folder) / os::path_of(name));
    // The reference holds only until the next emplace_back, so it must not outlive this pass.
    SearchStep& step = steps.emplace_back();
    step.folder = folder;
    step.code = open(path, step.problem);
    if (step.code == FILE_OK) return FILE_OK;
    if (!not_there(step.code) && unusable == FILE_OK) unusable = step.code;
    if (steps.size() == 1) missing = step.code;
  }
  return unusable != FILE_OK ? unusable : missing;
}

int ReadFile::open(std::string_view name) {
  std::string problem;
  return open(name, problem);
}

int ReadFile::open(std::string_view name_view, std::string& problem) {
  // Any earlier file is closed first, so a failed open leaves none open.
  close();
  problem.clear();
  const std::string name(name_view);
  // Non-blocking, so that a FIFO in place of the file cannot hang the open.
  const int fd = os::open_file(name, os::Open::read);
  if (fd < 0) {
    // Saved before open_error, whose file system calls may change errno.
    const int err = errno;
    const int rc = open_error(err, name);
    problem = problem_of(err, rc);
    return rc;
  }
  os::Kind kind = os::Kind::other;
  std::uint64_t size = 0;
  if (os::file_kind(fd, kind, size) != 0 || kind != os::Kind::regular) {
    problem = kind_of(kind);
    (void)os::close_file(fd);
    return FILE_ACCESS_DENIED;
  }
  (void)os::end_nonblocking(fd);
  // On success the FILE owns the descriptor and fclose closes both; on failure it must still be
  // closed here.
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    const int err = errno;
    (void)os::close_file(fd);
    problem = std::strerror(err);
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
    // The error flag is sticky: left set, it would make later good reads report a fault. got still
    // counts the bytes that came before the error.
    std::clearerr(file_);
    return FILE_READ_FAULT;
  }
  return FILE_OK;
}

void ReadFile::close() {
  if (file_) std::fclose(file_);
  // Cleared so that a second close, such as the destructor's, does nothing.
  file_ = nullptr;
}

}  // namespace platform
