// The command line of algo-class (see --help). Every message is the teacher's: Russian.
#pragma once

#include <string>

namespace algo_class {

constexpr int DEFAULT_PORT = 8080;

struct Options {
  bool help = false, version = false;
  bool lan = false;
  int port = DEFAULT_PORT;  // 0: any free port (tests), told on standard output
  std::string roster, journal, site;
  std::string code, key;  // tests: fixed instead of random
  bool no_browser = false;
};

// False with a message for a bad command line.
bool parse_options(int argc, char** argv, Options& options, std::string& error);
std::string help_text();
std::string version_text();

}  // namespace algo_class
