/*
 * Turns a "text/uri-list" into local file paths. filePathsOfUriList cuts the list into lines and
 * passes each candidate to filePathOfUri, which strips scheme and host and then decodes the
 * escapes. An empty string is its one sign of refusal, so the list reader skips that entry and
 * goes on.
 */
#include "kit/ui/desktop/UriList.h"

namespace kit::ui {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string filePathOfUri(std::string_view uri) {
  constexpr std::string_view scheme = "file://";
  if (uri.size() < scheme.size() || !equalsIgnoringCase(uri.substr(0, scheme.size()), scheme)) return {};
  uri.remove_prefix(scheme.size());
  const size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return {};  // a host and no path
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && !equalsIgnoringCase(host, "localhost")) return {};
  const std::string_view encoded = uri.substr(slash);
  std::string path;
  path.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path += encoded[i];
      continue;
    }
    // A cut-off escape such as "%4" at the end gives -1 before anything past the end is read.
    // "%2F" gives 2 and 15, so byte 47, a slash.
    const int high = i + 2 < encoded.size() ? hexDigit(encoded[i + 1]) : -1;
    const int low = high >= 0 ? hexDigit(encoded[i + 2]) : -1;
    if (low < 0) return {};
    const auto byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return {};
    path += byte;
    i += 2;
  }
  return path;
}

std::vector<std::string> filePathsOfUriList(std::string_view list) {
  std::vector<std::string> paths;
  if (list.size() > kMaxUriListBytes) return paths;
  while (!list.empty()) {
    const size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string path = filePathOfUri(line);
    if (path.empty()) continue;
    // Checked before adding: 1024 paths pass, one more discards them all.
    if (paths.size() == kMaxUriListFiles) return {};
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace kit::ui
