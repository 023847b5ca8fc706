/*
 * Reads the class list in one go, then cuts it into lines, trims them and checks each name. The
 * first bad line refuses the whole list, and names is then left empty, so a caller never gets part
 * of a class.
 */
#include "class/roster.h"

#include <string_view>

#include "class/batch.h"
#include "platform/text_file.h"

namespace algo_class {

bool read_roster(const std::string& path, std::vector<std::string>& names, std::string& error) {
  names.clear();
  std::string text, problem;
  const std::string file = "список класса \"" + path + "\"";
  // Not a stream read: a FIFO would wait for ever, /dev/zero fill the memory.
  switch (platform::read_text_file(path, ROSTER_MAX_BYTES, text, problem)) {
    case platform::TextFile::READ:
      break;
    case platform::TextFile::CANNOT_READ:
      error = "не удалось прочитать " + file + ": " + problem;
      return false;
    case platform::TextFile::TOO_BIG:
      error = file + " больше " + std::to_string(ROSTER_MAX_BYTES / 1024) + " КБ";
      return false;
  }
  std::string_view rest = text;
  // A UTF-8 byte order mark would otherwise become part of the first name.
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  // Blank lines are skipped but counted, so the number in a message matches the line in an editor.
  for (int number = 1; !rest.empty(); ++number) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;
    // The \r of a Windows line end goes too: in " AB \r" first is 1 and the last kept place is 2,
    // so the length is 2.
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    if (!plain_text(line, MAX_PUPIL_CHARS)) {
      error = file + ", строка " + std::to_string(number) +
              ": имя длиннее 32 знаков, не в UTF-8 или с управляющим знаком";
      names.clear();
      return false;
    }
    if (names.size() >= MAX_ROSTER) {
      error = "в списке класса больше " + std::to_string(MAX_ROSTER) + " имён";
      names.clear();
      return false;
    }
    names.emplace_back(line);
  }
  return true;
}

}  // namespace algo_class
