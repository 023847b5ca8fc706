#include <cerrno>
#include <cstring>

#include "platform/system/system.h"
#include "replay/key_script.h"

namespace replay {
namespace {

namespace os = platform::system;

// Closes the descriptor however the reading ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) (void)os::close_file(fd);
  }
};

}  // namespace

bool read_key_script_file(const std::string& name, std::string& text, std::string& error) {
  const std::string what = "the key script \"" + name + "\"";
  text.clear();
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  Descriptor file{os::open_file(name, os::Open::read)};
  if (file.fd < 0) {
    error = "cannot read " + what + ": " + std::strerror(errno);
    return false;
  }
  os::Kind kind{};
  std::uint64_t size = 0;
  if (os::file_kind(file.fd, kind, size) != 0 || kind != os::Kind::regular) {
    error = "cannot read " + what + ": not a regular file";
    return false;
  }
  const auto too_big = [&] {
    error = what + " is larger than " + std::to_string(KEY_SCRIPT_MAX_BYTES >> 20) + " MB";
    return false;
  };
  if (size > KEY_SCRIPT_MAX_BYTES) return too_big();
  text.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  // One byte more than the cap, in case the file grew since fstat.
  for (;;) {
    if (got == text.size()) {
      if (text.size() > KEY_SCRIPT_MAX_BYTES) return too_big();
      text.resize(std::min(KEY_SCRIPT_MAX_BYTES + 1, text.size() + 4096));
    }
    const long long n = os::read_some(file.fd, text.data() + got, text.size() - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + what + ": " + std::strerror(errno);
      text.clear();
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  if (got > KEY_SCRIPT_MAX_BYTES) return too_big();
  return true;
}

}  // namespace replay
