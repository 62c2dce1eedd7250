#pragma once
// Reading a "text/uri-list" that another program hands over (a drag's data, a file
// dialog's answer): the list is input, so every entry is checked. Platform-neutral.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {

inline constexpr std::size_t kMaxUriListBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxUriListFiles = 1024;

// The local path of one "file://" URI with an empty or "localhost" host, its escapes
// decoded; empty for any other URI, a bad escape, a decoded NUL or a path that is not
// absolute.
std::string filePathOfUri(std::string_view uri);

// The local paths of a list, in order: lines end in LF or CR LF, "#" lines are comments,
// entries that are not local files are skipped. A list longer than kMaxUriListBytes or
// with more than kMaxUriListFiles files gives nothing.
std::vector<std::string> filePathsOfUriList(std::string_view list);

}  // namespace kit::ui
