// The class list of --roster as the server hands it to the pupils' pages:
// read as the program reads its own (a small regular file, UTF-8, one
// pupil a line), its messages in Russian for the teacher.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace algo_class {

constexpr std::size_t MAX_ROSTER = 200;
constexpr std::size_t ROSTER_MAX_BYTES = 64 * 1024;

// False with a message for a file that cannot be read (a FIFO, a device, a
// folder, a link loop), is too big, or holds a line that is no name.
bool read_roster(const std::string& path, std::vector<std::string>& names, std::string& error);

}  // namespace algo_class
