// The site's files as the server hands them out: only regular files inside
// the site folder's real path, with a type from the extension.
#pragma once

#include <string>
#include <string_view>

namespace algo_class {

// The folder's real path ("" when it is no folder).
std::string site_root(const std::string& folder);
// The real path of the file a request's (decoded) path names, or "" when it
// is refused: names of letters, digits, "-", "_" and "." only (no "..", "\",
// ":", NUL, hidden files, trailing dots, Windows' devices), nothing outside
// root (a symbolic link out of it included), a regular file. "/" and a
// folder's "/" name its index.html. Paths in UTF-8.
std::string site_file(const std::string& root, std::string_view path);
// The type of a file by its extension; application/octet-stream for others.
std::string_view content_type(std::string_view file);

}  // namespace algo_class
