/*
 * Turns each settings folder the system layer names into a file path, in the same order, without
 * checking that the file exists.
 */
#include "platform/settings_files.h"

#include <string_view>

#include "platform/system/system.h"

namespace platform {
namespace {

// Begins with the slash because the folder is joined to it by plain concatenation.
constexpr std::string_view FILE_NAME = "/algo/settings.ini";

}  // namespace

std::vector<std::string> settings_files() {
  std::vector<std::string> files;
#if !defined(__EMSCRIPTEN__)
  for (const std::string& folder : system::settings_folders())
    files.push_back(folder + std::string(FILE_NAME));
#endif
  return files;
}

}  // namespace platform
