#pragma once

// Names as people type them: in another letter case, with spaces for underscores, or
// nearly right. Used for parameter keys and preset names.

#include <string>
#include <string_view>
#include <vector>

namespace kit::dunlo {

// Lower case, and every run of spaces, underscores and hyphens as one underscore, with
// none at either end: "Small Speaker", "small-speaker" and "small_speaker" fold alike.
std::string foldName(std::string_view name);

// The typed name among names: itself, else the one name that folds alike. Returns the
// index, -1 when nothing matches and -2 when several fold alike and none is exact.
int matchName(std::string_view typed, const std::vector<std::string>& names);

// Up to max names the typed one may have meant, best first: those that contain it (or
// that it contains), then those a few letters away.
std::vector<std::string> nearestNames(std::string_view typed, const std::vector<std::string>& names,
                                      size_t max = 3);

// "\"a\"", "\"a\" or \"b\"", "\"a\", \"b\" or \"c\""
std::string quotedAlternatives(const std::vector<std::string>& names);

}  // namespace kit::dunlo
