#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/system/system.h"

namespace platform {
namespace {

namespace os = system;

// Closes the descriptor however the reading ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) (void)os::close_file(fd);
  }
};

}  // namespace

TextFile read_text_file(const std::string& name, std::size_t max_bytes, std::string& text,
                        std::string& problem) {
  text.clear();
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  Descriptor file{os::open_file(name, os::Open::read)};
  if (file.fd < 0) {
    problem = std::strerror(errno);
    return TextFile::CANNOT_READ;
  }
  os::Kind kind{};
  std::uint64_t size = 0;
  if (os::file_kind(file.fd, kind, size) != 0 || kind != os::Kind::regular) {
    problem = "not a regular file";
    return TextFile::CANNOT_READ;
  }
  if (size > max_bytes) return TextFile::TOO_BIG;
  text.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  // One byte more than the cap, in case the file grew since fstat.
  for (;;) {
    if (got == text.size()) {
      if (text.size() > max_bytes) break;
      text.resize(std::min(max_bytes + 1, text.size() + 4096));
    }
    const long long n = os::read_some(file.fd, text.data() + got, text.size() - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = std::strerror(errno);
      text.clear();
      return TextFile::CANNOT_READ;
    }
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  if (got > max_bytes) {
    text.clear();
    return TextFile::TOO_BIG;
  }
  return TextFile::READ;
}

}  // namespace platform
