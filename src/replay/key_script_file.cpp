#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "replay/key_script.h"

namespace replay {
namespace {

// Closes the descriptor however the reading ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool read_key_script_file(const std::string& name, std::string& text, std::string& error) {
  const std::string what = "the key script \"" + name + "\"";
  text.clear();
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  Descriptor file{::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    error = "cannot read " + what + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "cannot read " + what + ": not a regular file";
    return false;
  }
  const auto too_big = [&] {
    error = what + " is larger than " + std::to_string(KEY_SCRIPT_MAX_BYTES >> 20) + " MB";
    return false;
  };
  if (static_cast<std::uintmax_t>(st.st_size) > KEY_SCRIPT_MAX_BYTES) return too_big();
  text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // One byte more than the cap, in case the file grew since fstat.
  for (;;) {
    if (got == text.size()) {
      if (text.size() > KEY_SCRIPT_MAX_BYTES) return too_big();
      text.resize(std::min(KEY_SCRIPT_MAX_BYTES + 1, text.size() + 4096));
    }
    const ssize_t n = ::read(file.fd, text.data() + got, text.size() - got);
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
