#pragma once
// The user preset folder: one state text file per preset ("<stem>.txt") and
// "favourites.list" (one name a line, byte order). Main thread only; files are read on
// every listing and load, so changes made outside the plug-in are seen at once.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/state/PresetFiles.h"

namespace kit {

struct FactoryPreset;

struct PresetEntry {
  std::string name;
  std::string category;
  bool favourite = false;
};

struct PresetFilter {
  std::string search;    // case-insensitive (ASCII) substring of name or category
  std::string category;  // empty for all
  bool favouritesOnly = false;
};

inline constexpr std::string_view kUserCategory = "User";
inline constexpr std::string_view kFavouritesFile = "favourites.list";

enum class PresetFileError { none, badName, missing, unreadable, tooLarge, notStateText };
std::string_view describe(PresetFileError error);

struct PresetFile {
  std::string text;
  PresetFileError error = PresetFileError::none;
};

// Reads a preset file at path: at most kMaxStateBytes, a state text with its header.
PresetFile readStateFile(const std::filesystem::path& path);
// The same checks without reading the file: its size and the header at its start.
PresetFileError checkStateFile(const std::filesystem::path& path);

// A ".txt" entry of the folder (in any letter case) that is not offered as a preset.
struct UnlistedFile {
  std::string file;  // its file name (UTF-8 on Windows)
  std::string reason;
};

class PresetLibrary {
public:
  // Reads "favourites.list"; nothing is created until something is written. An empty
  // folder (one that could not be worked out) holds nothing and takes nothing.
  explicit PresetLibrary(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }
  const std::set<std::string, std::less<>>& favourites() const { return favourites_; }
  bool isFavourite(std::string_view name) const;
  // Reads "favourites.list" again, so that stars set by other instances show.
  void reloadFavourites();

  std::filesystem::path presetPath(std::string_view name) const;
  // Names of the regular "*.txt" files whose stem is a valid preset name and that begin
  // as a state text of at most kMaxStateBytes (what cannot load is never offered, so it
  // cannot stop a step through the presets), in byte order. A folder that fails part-way
  // keeps what was found before.
  std::vector<std::string> listUserPresets() const;
  // The ".txt" entries that listUserPresets leaves out, each with why, by file name.
  std::vector<UnlistedFile> unlistedFiles() const;
  // The file's text when it is a loadable state text, else the reason.
  PresetFile readPresetFile(std::string_view name) const;
  std::optional<std::string> readUserPreset(std::string_view name) const;
  // Creates the folder and replaces the file atomically; false when the name has no
  // valid stem or anything fails (the old file then stays as it was).
  bool writeUserPreset(std::string_view name, std::string_view text) const;
  // Adds or removes the name in "favourites.list" as it is on disk now (under a lock
  // shared with other instances and processes, replaced atomically) and takes the
  // file's names as the set in memory. When the file cannot be read or written it is
  // left as it was, the change is kept in memory only and the call returns false.
  bool setFavourite(std::string_view name, bool on);

  std::vector<PresetEntry> presetEntries(std::span<const FactoryPreset> factory) const;

private:
  // One walk for both listings: the stems offered as presets, and the rest with reasons.
  void scanFolder(std::vector<std::string>* presets, std::vector<UnlistedFile>* unlisted) const;

  std::filesystem::path folder_;
  std::set<std::string, std::less<>> favourites_;
};

std::vector<PresetEntry> filterPresetEntries(const std::vector<PresetEntry>& entries,
                                             const PresetFilter& filter);
// Distinct categories in the order of first occurrence.
std::vector<std::string> presetCategories(const std::vector<PresetEntry>& entries);

// Favourites file: one name a line, one CR before LF dropped, empty lines and lines with
// control bytes skipped.
std::set<std::string, std::less<>> readFavouritesText(std::string_view text);
std::string writeFavouritesText(const std::set<std::string, std::less<>>& names);

}  // namespace kit
