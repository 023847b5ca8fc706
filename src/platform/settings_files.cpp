#include "platform/settings_files.h"

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view FILE_NAME = "/algo/settings.ini";

// Relative folders in the variables are ignored, as the XDG rules ask.
bool absolute(std::string_view folder) { return !folder.empty() && folder.front() == '/'; }

}  // namespace

std::vector<std::string> settings_files() {
  std::vector<std::string> files;
#if !defined(__EMSCRIPTEN__)
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::string_view list = dirs && *dirs ? dirs : "/etc/xdg";
  std::vector<std::string> system;
  while (!list.empty()) {
    const auto colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    if (absolute(folder)) system.insert(system.begin(), std::string(folder).append(FILE_NAME));
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  files = std::move(system);
  if (const char* home = std::getenv("XDG_CONFIG_HOME"); home && absolute(home))
    files.push_back(std::string(home).append(FILE_NAME));
  else if (const char* h = std::getenv("HOME"); h && *h)
    files.push_back(std::string(h) + "/.config" + std::string(FILE_NAME));
#endif
  return files;
}

}  // namespace platform
