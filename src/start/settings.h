// The settings file (settings.ini) read at start: "key = value" lines, each
// key the long name of an option, so that an administrator sets a room's
// lessons once (journal, ask-name, roster, class) and the command line still
// wins. The files' places are the platform's (settings_files.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "start/command_line.h"

namespace start {

struct Setting {
  std::string key, value;
  int line = 0;
};

// UTF-8 text, a byte-order mark skipped (also at a line's start, as in two
// files joined); lines end in LF, CRLF or CR; "#" starts a comment line;
// blank lines are ignored; a control byte in a setting is refused. False
// with a message naming the line ("FILE:3: ...").
bool parse_settings(std::string_view text, std::string_view file_name,
                    std::vector<Setting>& settings, std::string& error);

// Puts the settings onto options, as the options of their names would: a
// flag with yes/no (true/false, on/off, 1/0), any other with its value
// ("~/" at its start is the home folder). A key that names no option is
// passed by with a warning in warnings (a newer program's setting); a bad
// value is an error naming the file and line.
bool apply_settings(const std::vector<Setting>& settings, std::string_view file_name,
                    Options& options, std::string& error, std::vector<std::string>& warnings);

}  // namespace start
