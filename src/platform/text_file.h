// Small text files read whole (key scripts, class lists, settings): a
// regular file of at most a given size; a FIFO, device or folder is refused
// without waiting on it.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class TextFile { READ, CANNOT_READ, TOO_BIG };

// problem says why with CANNOT_READ ("No such file or directory", "not a
// regular file").
TextFile read_text_file(const std::string& name, std::size_t max_bytes, std::string& text,
                        std::string& problem);

}  // namespace platform
