#include "class/site.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "platform/system/system.h"

namespace algo_class {

namespace {

// ASCII alone, whatever the locale says of other bytes.
bool letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A device of Windows under any extension ("nul.txt"), in any case.
bool device_name(std::string_view segment) {
  std::string base(segment.substr(0, segment.find('.')));
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '0' && base[3] <= '9';
}

// A name the site's files have, read the same way by every system: letters,
// digits, "-", "_" and "." (no "\", no ":" of drive letters and streams, no
// "~" of short names, no space), not starting with a dot ("..", hidden
// files), not ending with one (Windows drops it), no device.
bool plain_segment(std::string_view segment) {
  if (segment.empty()) return true;
  for (const char c : segment)
    if (!letter_or_digit(c) && c != '-' && c != '_' && c != '.') return false;
  return segment.front() != '.' && segment.back() != '.' && !device_name(segment);
}

}  // namespace

std::string site_root(const std::string& folder) {
  std::error_code ec;
  const auto real = std::filesystem::canonical(platform::system::path_of(folder), ec);
  if (ec || !std::filesystem::is_directory(real, ec)) return "";
  return platform::system::utf8_of(real);
}

std::string site_file(const std::string& root, std::string_view path) {
  if (root.empty() || path.empty() || path.front() != '/') return "";
  for (std::size_t start = 1; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (!plain_segment(path.substr(start, end - start))) return "";
    start = end + 1;
  }
  std::string wanted = root + std::string(path);
  if (wanted.back() == '/') wanted += "index.html";
  std::error_code ec;
  const auto real = std::filesystem::canonical(platform::system::path_of(wanted), ec);
  if (ec) return "";
  const std::string text = platform::system::utf8_of(real);
  if (text.size() <= root.size() || text.compare(0, root.size(), root) != 0 ||
      text[root.size()] != static_cast<char>(std::filesystem::path::preferred_separator))
    return "";
  if (!std::filesystem::is_regular_file(real, ec)) return "";
  return text;
}

std::string_view content_type(std::string_view file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> TYPES = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".csv", "text/csv; charset=utf-8"},
      {".gz", "application/gzip"},
      {".zip", "application/zip"},
      {".pdf", "application/pdf"},
      {".res", "application/octet-stream"},
  }};
  const auto dot = file.rfind('.');
  const auto slash = file.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  const std::string_view ext = file.substr(dot);
  for (const auto& [e, type] : TYPES)
    if (e == ext) return type;
  return "application/octet-stream";
}

}  // namespace algo_class
