// Entry: the command line picks the backend, then the menu runs until the
// pupil leaves; every way out ends through the platform's process end.
#include <string>
#include <vector>

#include "platform/system/system.h"
#include "shell/main_menu.h"
#include "start/start.h"

int main(int argc, char** argv) {
  // The command line in UTF-8 on every system (Windows hands argv in its
  // ANSI code page, which loses Cyrillic names).
  std::vector<std::string> arguments = platform::system::arguments(argc, argv);
  std::vector<char*> utf8_argv;
  for (std::string& a : arguments) utf8_argv.push_back(a.data());
  utf8_argv.push_back(nullptr);
  shell::Lesson lesson;
  if (const int rc =
          start::start_program(static_cast<int>(arguments.size()), utf8_argv.data(), lesson);
      rc >= 0)
    return rc;
  shell::run_program(lesson);
}
