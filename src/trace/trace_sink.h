// Where trace lines go: a file (--trace) or, in unit tests, memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trace {

// False when it cannot be written (problem says why: also when it is a FIFO
// that no program reads, or another run is writing it).
bool open_trace_file(const std::filesystem::path& path, std::string& problem);
bool open_trace_file(const std::filesystem::path& path);
void trace_to_memory(std::vector<std::string>* lines);  // nullptr: stop capturing
void flush_trace();                                     // writes out the lines gathered so far
// Writes out the rest and closes the file; false (with a message) when any of
// the trace could not be written.
bool close_trace();
// False once the trace could not be written; the file is closed then.
bool trace_ok();

}  // namespace trace
