/*
 * Reads a key script through platform::read_text_file and turns a failure into a message naming
 * the file.
 */
#include "platform/text_file.h"
#include "replay/key_script.h"

namespace replay {

bool read_key_script_file(const std::string& name, std::string& text, std::string& error) {
  const std::string what = "the key script \"" + name + "\"";
  std::string problem;
  switch (platform::read_text_file(name, KEY_SCRIPT_MAX_BYTES, text, problem)) {
    case platform::TextFile::READ:
      return true;
    case platform::TextFile::CANNOT_READ:
      error = "cannot read " + what + ": " + problem;
      return false;
    case platform::TextFile::TOO_BIG:
      break;
  }
  // Reached for a file that is too big. The shift turns bytes into megabytes: 16777216 >> 20 is
  // 16.
  error = what + " is larger than " + std::to_string(KEY_SCRIPT_MAX_BYTES >> 20) + " MB";
  return false;
}

}  // namespace replay
