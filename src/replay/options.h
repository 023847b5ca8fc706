// The command line: help, version, and the options for scripted runs.
#pragma once

namespace replay {

// Parses the command line and brings up the chosen backend. Returns -1 when
// the program should go on, otherwise the exit code to end with at once
// (0 after --help or --version, 64 for a bad command line or key script,
// 1 when no window can be opened).
int start(int argc, char** argv);

}  // namespace replay
