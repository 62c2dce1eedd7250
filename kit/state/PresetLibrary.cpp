#include "kit/state/PresetLibrary.h"

#include <algorithm>
#include <system_error>

#include "kit/state/FactoryPreset.h"
#include "kit/state/PresetName.h"
#include "kit/state/StateText.h"

namespace kit {

namespace {

constexpr std::string_view kPresetExtension = ".txt";

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     [](char a, char b) { return lower(a) == lower(b); }) != haystack.end();
}

bool isValidStoredName(std::string_view name) { return !name.empty() && !hasControlByte(name); }

}  // namespace

std::string_view describe(PresetFileError error) {
  switch (error) {
  case PresetFileError::none: return "ok";
  case PresetFileError::badName: return "not a valid preset name";
  case PresetFileError::missing: return "no such file";
  case PresetFileError::unreadable: return "cannot be read";
  case PresetFileError::tooLarge: return "larger than 16 MiB";
  case PresetFileError::notStateText: return "no \"kit-state 1\" header";
  }
  return "unknown";
}

std::set<std::string, std::less<>> readFavouritesText(std::string_view text) {
  std::set<std::string, std::less<>> names;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (isValidStoredName(line)) names.emplace(line);
  }
  return names;
}

std::string writeFavouritesText(const std::set<std::string, std::less<>>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += name;
    text += '\n';
  }
  return text;
}

PresetLibrary::PresetLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {
  if (const auto text = readWholeFile(folder_ / kFavouritesFile, kMaxStateBytes))
    favourites_ = readFavouritesText(*text);
}

bool PresetLibrary::isFavourite(std::string_view name) const {
  return favourites_.find(name) != favourites_.end();
}

std::filesystem::path PresetLibrary::presetPath(std::string_view name) const {
  return folder_ / (sanitizePresetName(name) + std::string(kPresetExtension));
}

std::vector<std::string> PresetLibrary::listUserPresets() const {
  std::vector<std::string> names;
  try {
    std::error_code error;
    std::filesystem::directory_iterator it(folder_, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      std::string file;
      try {
        file = it->path().filename().string();
      } catch (...) {
        continue;  // not representable as a narrow name: never one of ours
      }
      if (file.size() <= kPresetExtension.size() ||
          std::string_view(file).substr(file.size() - kPresetExtension.size()) != kPresetExtension)
        continue;
      file.resize(file.size() - kPresetExtension.size());
      // Only stems that map back to this very file: loading the name reads it.
      if (sanitizePresetName(file) == file) names.push_back(std::move(file));
    }
  } catch (...) {
    // Out of memory while listing: keep what was found.
  }
  std::sort(names.begin(), names.end());
  return names;
}

PresetFile PresetLibrary::readPresetFile(std::string_view name) const {
  if (!isValidStoredName(name) || sanitizePresetName(name).empty()) return {{}, PresetFileError::badName};
  FileReadError error = FileReadError::none;
  std::optional<std::string> text;
  try {
    text = readWholeFile(presetPath(name), kMaxStateBytes, &error);
  } catch (...) {
    return {{}, PresetFileError::unreadable};
  }
  switch (error) {
  case FileReadError::none: break;
  case FileReadError::missing: return {{}, PresetFileError::missing};
  case FileReadError::unreadable: return {{}, PresetFileError::unreadable};
  case FileReadError::tooLarge: return {{}, PresetFileError::tooLarge};
  }
  if (!hasStateHeader(*text)) return {{}, PresetFileError::notStateText};
  return {std::move(*text), PresetFileError::none};
}

std::optional<std::string> PresetLibrary::readUserPreset(std::string_view name) const {
  PresetFile file = readPresetFile(name);
  if (file.error != PresetFileError::none) return std::nullopt;
  return std::move(file.text);
}

bool PresetLibrary::writeUserPreset(std::string_view name, std::string_view text) const {
  if (sanitizePresetName(name).empty()) return false;
  try {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    return writeFileAtomically(presetPath(name), text);
  } catch (...) {
    return false;
  }
}

bool PresetLibrary::setFavourite(std::string_view name, bool on) {
  if (!isValidStoredName(name)) return false;
  if (on) {
    favourites_.emplace(name);
  } else {
    const auto found = favourites_.find(name);
    if (found != favourites_.end()) favourites_.erase(found);
  }
  try {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    return writeFileAtomically(folder_ / kFavouritesFile, writeFavouritesText(favourites_));
  } catch (...) {
    return false;
  }
}

std::vector<PresetEntry> PresetLibrary::presetEntries(std::span<const FactoryPreset> factory) const {
  const std::vector<std::string> user = listUserPresets();
  std::vector<PresetEntry> entries;
  entries.reserve(factory.size() + user.size());
  for (const FactoryPreset& preset : factory)
    entries.push_back({std::string(preset.name), std::string(preset.category), isFavourite(preset.name)});
  for (const std::string& name : user)
    entries.push_back({name, std::string(kUserCategory), isFavourite(name)});
  return entries;
}

std::vector<PresetEntry> filterPresetEntries(const std::vector<PresetEntry>& entries,
                                             const PresetFilter& filter) {
  std::vector<PresetEntry> kept;
  for (const PresetEntry& entry : entries) {
    const bool searched = filter.search.empty() || containsIgnoringCase(entry.name, filter.search) ||
                          containsIgnoringCase(entry.category, filter.search);
    if (searched && (filter.category.empty() || entry.category == filter.category) &&
        (!filter.favouritesOnly || entry.favourite))
      kept.push_back(entry);
  }
  return kept;
}

std::vector<std::string> presetCategories(const std::vector<PresetEntry>& entries) {
  std::vector<std::string> categories;
  for (const PresetEntry& entry : entries)
    if (std::find(categories.begin(), categories.end(), entry.category) == categories.end())
      categories.push_back(entry.category);
  return categories;
}

}  // namespace kit
