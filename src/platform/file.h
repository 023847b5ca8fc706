// Read-only files with the error codes of the old PC file services:
// 2 file not found, 3 path not found, 4 too many open files, 5 access denied
// (also a directory in place of the file), 25 seek error, 29/30 read fault.
// How errno maps on open: ENOENT is 2, or 3 when the folder on the path is
// missing; ENOTDIR, ENAMETOOLONG, ELOOP are 3; EMFILE, ENFILE are 4; EIO is
// 30; anything else (EACCES, EPERM, EISDIR, ...) and a file that is not a
// regular file (directory, device, FIFO) are 5. A failed seek is 25, a read
// error 30. Reading at or past the end is no error: got tells how many bytes
// came. seek or read on a file that is not open is 6 (invalid handle).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int FILE_OK = 0;
constexpr int FILE_NOT_FOUND = 2;
constexpr int FILE_PATH_NOT_FOUND = 3;
constexpr int FILE_TOO_MANY_OPEN = 4;
constexpr int FILE_ACCESS_DENIED = 5;
constexpr int FILE_INVALID_HANDLE = 6;
constexpr int FILE_SEEK_ERROR = 25;
constexpr int FILE_READ_FAULT = 30;

// Where the program's data files are looked for, in this order: the current
// directory (""), the folder of the executable, and the installed data folder
// found relative to the executable, so that an installed tree can be moved.
// Folders the system cannot tell are left out, and none appears twice.
std::vector<std::string> data_folders();

// The folder of the running executable, absolute where the system can say
// it; beneath a path too long for that, the one it was started by (relative
// to the folder it was started in); "" when it cannot be told.
std::string executable_folder();

// One folder a search looked into: the code of the open there and, where it
// failed, what was wrong in a few words ("not there", "a folder, not a file").
struct SearchStep {
  std::string folder;
  int code = FILE_OK;
  std::string problem;
};

class ReadFile {
 public:
  ReadFile() = default;
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;
  ~ReadFile() { close(); }

  // Opens an existing regular file named relative to the current directory;
  // problem says what was wrong when it fails.
  int open(std::string_view name);
  int open(std::string_view name, std::string& problem);
  // Opens name in the first of the folders where it is a readable regular
  // file. When there is none, the code is that of the first folder where
  // something unusable stands in its place (or that cannot be searched), else
  // that of the first folder. steps tells each folder looked into.
  int open_in(const std::vector<std::string>& folders, std::string_view name,
              std::vector<SearchStep>& steps);
  int seek(std::uint32_t position);
  // Reads up to dest.size() bytes; got tells how many arrived.
  int read(std::span<std::uint8_t> dest, std::size_t& got);
  void close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace platform
