// The picture description language: one text file per picture, one command
// per line, drawn in order onto a fresh picture. See tools/picc/README.md.
#pragma once

#include <string>

#include "canvas.h"

namespace picc {

// Draws the picture described in the file at path. On failure returns false
// and sets error to "file:line: message".
bool compile_picture(const std::string& path, Canvas& out, std::string& error);

// The same for a description held in memory; name stands for its file name
// in messages, and include paths are taken relative to it.
bool compile_picture_text(const std::string& text, const std::string& name, Canvas& out,
                          std::string& error);

}  // namespace picc
