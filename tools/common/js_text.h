// Texts written into the JavaScript files the build makes for the pages.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// A UTF-8 text as a JavaScript string literal.
inline std::string js_string(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

}  // namespace tools
