#include "class/site.h"

#include <array>
#include <filesystem>
#include <utility>

namespace algo_class {

std::string site_root(const std::string& folder) {
  std::error_code ec;
  const auto real = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(real, ec)) return "";
  return real.string();
}

std::string site_file(const std::string& root, std::string_view path) {
  if (root.empty() || path.empty() || path.front() != '/') return "";
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
    return "";
  // No segment may climb or hide: "..", and names starting with a dot.
  for (std::size_t i = 0; i < path.size(); ++i)
    if (path[i] == '/' && i + 1 < path.size() && path[i + 1] == '.') return "";
  std::string wanted = root + std::string(path);
  if (wanted.back() == '/') wanted += "index.html";
  std::error_code ec;
  const auto real = std::filesystem::canonical(wanted, ec);
  if (ec) return "";
  const std::string text = real.string();
  if (text.size() <= root.size() || text.compare(0, root.size(), root) != 0 ||
      text[root.size()] != '/')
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
