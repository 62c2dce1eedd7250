#include "tools/dunlo/NameMatch.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace kit::dunlo {

namespace {

// Letters to insert, delete or replace to turn a into b.
size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string foldName(std::string_view name) {
  std::string folded;
  bool gap = false;
  for (const char c : name) {
    if (c == ' ' || c == '_' || c == '-' || c == '\t') {
      gap = !folded.empty();
      continue;
    }
    if (gap) folded += '_';
    gap = false;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

int matchName(std::string_view typed, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == typed) return static_cast<int>(i);
  const std::string folded = foldName(typed);
  int found = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (folded.empty() || foldName(names[i]) != folded) continue;
    if (found >= 0) return -2;
    found = static_cast<int>(i);
  }
  return found;
}

std::vector<std::string> nearestNames(std::string_view typed, const std::vector<std::string>& names,
                                      size_t max) {
  const std::string folded = foldName(typed);
  if (folded.empty()) return {};
  struct Candidate {
    size_t rank;  // 0 for a name that contains the typed one or is contained in it
    size_t distance;
    size_t order;
  };
  std::vector<std::pair<Candidate, std::string>> found;
  const size_t allowed = std::max<size_t>(2, folded.size() / 3);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = foldName(names[i]);
    const bool contains = name.find(folded) != std::string::npos || folded.find(name) != std::string::npos;
    const size_t distance = editDistance(folded, name);
    if (!contains && distance > allowed) continue;
    found.push_back({{contains ? 0u : 1u, distance, i}, names[i]});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const Candidate &x = a.first, &y = b.first;
    return std::tie(x.rank, x.distance, x.order) < std::tie(y.rank, y.distance, y.order);
  });
  std::vector<std::string> best;
  for (const auto& [rank, name] : found) {
    if (best.size() == max) break;
    if (std::find(best.begin(), best.end(), name) == best.end()) best.push_back(name);
  }
  return best;
}

std::string quotedAlternatives(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("\"" + names[i] + "\"");
  return text;
}

}  // namespace kit::dunlo
