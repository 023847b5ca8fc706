// Where trace lines go: a file (--trace) or, in unit tests, memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace replay {

bool open_trace_file(const std::filesystem::path& path);  // false when it cannot be written
void trace_to_memory(std::vector<std::string>* lines);    // nullptr: stop capturing
void flush_trace();                                       // writes out the lines gathered so far
void close_trace();

}  // namespace replay
