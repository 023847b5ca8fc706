// Where the program's settings are kept: the computer's, which an
// administrator sets once for a room, then the account's, which win.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The settings files to read, the weakest first: algo/settings.ini in each
// folder of XDG_CONFIG_DIRS (default /etc/xdg), the last-named first, then in
// XDG_CONFIG_HOME (default ~/.config); on Windows in %PROGRAMDATA%, then in
// %APPDATA%, beside the journal. A page has none.
std::vector<std::string> settings_files();

}  // namespace platform
