// The start of the program: the command line, the choice of display and the
// machine that the menu then runs on.
#pragma once

#include "shell/lesson.h"

namespace start {

// Parses the command line and brings up the chosen backend. Returns -1 when
// the program should go on, otherwise the exit code to end with at once
// (0 after --help or --version, 64 for a bad command line or key script,
// 1 when no window can be opened).
// lesson gets what the command line asks of the lesson.
int start_program(int argc, char** argv, shell::Lesson& lesson);

}  // namespace start
