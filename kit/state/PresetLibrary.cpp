/*
 * Keeps user presets as one text file each in a folder, and the starred names in a shared list
 * file beside them. A preset name passes through sanitizePresetName to become a path, and the
 * folder scan lists only files whose stem survives that step unchanged, so each listed name can be
 * loaded again. Stars live both in memory and in the list file; changes to the file are made under
 * a lock file, because several instances may write it. The listing, filter and category functions
 * build plain values from these two sources for display.
 */
#include "kit/state/PresetLibrary.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>

#include "kit/state/FactoryPreset.h"
#include "kit/state/FileLock.h"
#include "kit/state/PresetName.h"
#include "kit/state/StateText.h"

namespace kit {

namespace {

constexpr std::string_view kPresetExtension = ".txt";
// Held from reading "favourites.list" to replacing it, by every instance and process.
constexpr std::string_view kFavouritesLockFile = ".favourites.lock";
// The longest a star waits for another writer (main thread); a write takes milliseconds.
constexpr std::chrono::milliseconds kFavouritesLockWait{1000};

// Folds ASCII letters only. The bytes of other UTF-8 characters pass through unchanged, so
// accented letters match only in the same case.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     [](char a, char b) { return lower(a) == lower(b); }) != haystack.end();
}

// Applied to names read from the favourites file as well as to those callers pass in, so both
// follow one rule.
bool isValidStoredName(std::string_view name) { return !name.empty() && !hasControlByte(name); }

// The size test must come first: without it the iterator arithmetic would step before the start of
// a short text.
bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return lower(a) == lower(b); });
}

// Sets a state rather than toggling it, so repeating a call changes nothing. Erasing goes through
// the iterator because find() accepts a string_view here, while erasing by key would need a
// std::string.
void applyFavourite(std::set<std::string, std::less<>>& names, std::string_view name, bool on) {
  if (on) {
    names.emplace(name);
  } else if (const auto found = names.find(name); found != names.end()) {
    names.erase(found);
  }
}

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

// Accepts hand-edited text: "A\r\n\nB" gives A and B, since a trailing carriage return is cut,
// blank lines are dropped and the last line needs no line break. Duplicates collapse in the set.
std::set<std::string, std::less<>> readFavouritesText(std::string_view text) {
  std::set<std::string, std::less<>> names;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a line break `end` is npos, and `end + 1` would wrap to 0 and yield the same text
    // for ever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (isValidStoredName(line)) names.emplace(line);
  }
  return names;
}

// The set is sorted, so equal sets give identical bytes whatever order the stars were set in.
std::string writeFavouritesText(const std::set<std::string, std::less<>>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += name;
    text += '\n';
  }
  return text;
}

// Reads the stars at once, so construction touches the disk and can wait for the lock.
PresetLibrary::PresetLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {
  reloadFavourites();
}

void PresetLibrary::reloadFavourites() {
  if (folder_.empty()) return;
  // Read under the writers' lock where there is one: on Windows a file open for reading
  // cannot be replaced, and the writer's rename would fail.
  std::error_code error;
  // Declared outside the `if` so that the lock lasts until the function returns, past the read
  // below. Whether it was taken is not checked: after the wait runs out the file is read anyway.
  std::optional<FileLock> lock;
  if (std::filesystem::is_directory(folder_, error))
    lock.emplace(folder_ / kFavouritesLockFile, kFavouritesLockWait);
  if (const auto text = readWholeFile(folder_ / kFavouritesFile, kMaxStateBytes))
    favourites_ = readFavouritesText(*text);
  else if (!std::filesystem::exists(folder_ / kFavouritesFile, error))
    favourites_.clear();  // removed meanwhile; one that cannot be read keeps the stars known
}

bool PresetLibrary::isFavourite(std::string_view name) const {
  return favourites_.find(name) != favourites_.end();
}

// A name and its sanitized form lead to the same file. A name that sanitizes to nothing would give
// a bare ".txt", so readPresetFile and writeUserPreset turn it away first.
std::filesystem::path PresetLibrary::presetPath(std::string_view name) const {
  // Names are UTF-8 on every platform (UTF-16 file names on Windows).
  const std::string file = sanitizePresetName(name) + std::string(kPresetExtension);
  // The char8_t string tells the path that the bytes are UTF-8; a plain std::string would be read
  // in the platform's narrow encoding.
  return folder_ / std::filesystem::path(std::u8string(file.begin(), file.end()));
}

// One walk serves both lists, so a file is either a preset or has a reason for being left out, by
// the same tests. Either pointer may be null. Files without the extension, and names that cannot
// be converted, are passed over without a reason. Directory order is unspecified, so the callers
// sort.
void PresetLibrary::scanFolder(std::vector<std::string>* presets, std::vector<UnlistedFile>* unlisted) const {
  const auto skip = [unlisted](const std::filesystem::path& file, std::string reason) {
    if (!unlisted) return;
    const std::u8string name = file.u8string();
    unlisted->push_back({std::string(name.begin(), name.end()), std::move(reason)});
  };
  if (folder_.empty()) return;
  try {
    std::error_code error;
    std::filesystem::directory_iterator it(folder_, error);
    // The error_code forms keep a folder that is missing or fails midway from throwing; the walk
    // just ends with what it has.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      const std::filesystem::path fileName = it->path().filename();
      std::string file;
      try {
        const std::u8string utf8 = fileName.u8string();
        file.assign(utf8.begin(), utf8.end());
      } catch (...) {
        // Not convertible to UTF-8 (an unpaired surrogate on Windows): no name reaches it.
        continue;
      }
      // ".txt" alone is a name without an extension.
      if (file.size() <= kPresetExtension.size() || !endsWithIgnoringCase(file, kPresetExtension)) continue;
      std::error_code typeError;
      // status() follows links, so a link to a regular file counts as a preset, and a link whose
      // target is gone reports not_found.
      const std::filesystem::file_type type = it->status(typeError).type();
      if (type != std::filesystem::file_type::regular) {
        skip(fileName, type == std::filesystem::file_type::directory   ? "a folder"
                       : type == std::filesystem::file_type::not_found ? "a link to nothing"
                                                                       : "not a regular file");
        continue;
      }
      // presetPath appends the small-letter extension, so on a case-sensitive file system
      // "Bass.TXT" could not be reached by the name "Bass".
      if (!std::string_view(file).ends_with(kPresetExtension)) {
        skip(fileName, "the extension is not \".txt\" in small letters");
        continue;
      }
      file.resize(file.size() - kPresetExtension.size());
      // Only stems that map back to this very file: loading the name reads it.
      const std::string stem = sanitizePresetName(file);
      if (stem != file) {
        skip(fileName, stem.empty() ? "no preset name can be made of it"
                                    : "not a preset's own file name; that preset is saved as \"" + stem +
                                          std::string(kPresetExtension) + "\"");
        continue;
      }
      // A bounded look: the size on disk and the header, never the whole file.
      if (const PresetFileError why = checkStateFile(it->path()); why != PresetFileError::none) {
        skip(fileName, std::string(describe(why)));
        continue;
      }
      if (presets) presets->push_back(std::move(file));
    }
  } catch (...) {
    // Out of memory while listing: keep what was found.
  }
}

// Sorted by byte value, so "Zap" comes before "bass".
std::vector<std::string> PresetLibrary::listUserPresets() const {
  std::vector<std::string> names;
  scanFolder(&names, nullptr);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<UnlistedFile> PresetLibrary::unlistedFiles() const {
  std::vector<UnlistedFile> files;
  scanFolder(nullptr, &files);
  std::sort(files.begin(), files.end(),
            [](const UnlistedFile& a, const UnlistedFile& b) { return a.file < b.file; });
  return files;
}

// Reports every failure as a value, exceptions included, and never returns text alongside an
// error. The header is looked at last, once the bytes are in memory.
PresetFile readStateFile(const std::filesystem::path& path) {
  FileReadError error = FileReadError::none;
  std::optional<std::string> text;
  try {
    text = readWholeFile(path, kMaxStateBytes, &error);
  } catch (...) {
    return {{}, PresetFileError::unreadable};
  }
  switch (error) {
  case FileReadError::none: break;
  case FileReadError::missing: return {{}, PresetFileError::missing};
  case FileReadError::unreadable: return {{}, PresetFileError::unreadable};
  case FileReadError::tooLarge: return {{}, PresetFileError::tooLarge};
  }
  if (!text || !hasStateHeader(*text)) return {{}, PresetFileError::notStateText};
  return {std::move(*text), PresetFileError::none};
}

// Gives the verdict of readStateFile without loading the file. It trusts the size on disk, so a
// file that changes afterwards can still fail the real read.
PresetFileError checkStateFile(const std::filesystem::path& path) {
  try {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return PresetFileError::missing;
    if (error || status.type() != std::filesystem::file_type::regular) return PresetFileError::unreadable;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return PresetFileError::unreadable;
    if (size > kMaxStateBytes) return PresetFileError::tooLarge;
    std::ifstream file(path, std::ios::binary);
    if (!file) return PresetFileError::unreadable;
    // Exactly as long as the header. A shorter file fills only part of it, and `got` cuts the view
    // so that the padding zeros are not compared.
    char start[kStateHeader.size()] = {};
    file.read(start, static_cast<std::streamsize>(sizeof start));
    const auto got = static_cast<size_t>(file.gcount());
    // A file shorter than the header sets the fail bit too; it should end as notStateText, so only
    // bad() counts as a read error.
    if (file.bad()) return PresetFileError::unreadable;
    return hasStateHeader(std::string_view(start, got)) ? PresetFileError::none
                                                        : PresetFileError::notStateText;
  } catch (...) {
    return PresetFileError::unreadable;
  }
}

// The raw name is tested for control bytes before sanitizing, so such a name is refused rather
// than quietly mapped to another preset. With no folder, every valid name is simply missing.
PresetFile PresetLibrary::readPresetFile(std::string_view name) const {
  if (!isValidStoredName(name) || sanitizePresetName(name).empty()) return {{}, PresetFileError::badName};
  if (folder_.empty()) return {{}, PresetFileError::missing};
  return readStateFile(presetPath(name));
}

std::optional<std::string> PresetLibrary::readUserPreset(std::string_view name) const {
  PresetFile file = readPresetFile(name);
  if (file.error != PresetFileError::none) return std::nullopt;
  return std::move(file.text);
}

// An existing preset of the same sanitized name is replaced. The result of creating the folder is
// not looked at, because the write itself fails when the folder is not there.
bool PresetLibrary::writeUserPreset(std::string_view name, std::string_view text) const {
  if (folder_.empty() || sanitizePresetName(name).empty()) return false;
  try {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    return writeFileAtomically(presetPath(name), text);
  } catch (...) {
    return false;
  }
}

// The result says whether the change reached the file; for a valid name the star in memory changes
// even when this returns false.
bool PresetLibrary::setFavourite(std::string_view name, bool on) {
  if (!isValidStoredName(name)) return false;
  applyFavourite(favourites_, name, on);  // kept in memory whatever happens to the file
  if (folder_.empty()) return false;
  try {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // Other instances and processes star presets in the same file: apply this one change
    // to the file as it is now, holding the lock from the read to the replacement. Where
    // the file system has no locks, the same read and write still run.
    const FileLock lock(folder_ / kFavouritesLockFile, kFavouritesLockWait);
    // busy() rather than !locked(): only a lock held by someone else stops the write, while a file
    // system without locks goes on.
    if (lock.busy()) return false;
    const std::filesystem::path path = folder_ / kFavouritesFile;
    FileReadError readError = FileReadError::none;
    const std::optional<std::string> text = readWholeFile(path, kMaxStateBytes, &readError);
    // A file that is there but cannot be read is never replaced: its names would be lost.
    if (!text && readError != FileReadError::missing) return false;
    std::set<std::string, std::less<>> names;
    if (text) names = readFavouritesText(*text);
    // Applied to the names on disk, not to those in memory: with A and B in the file and only A
    // known here, starring C writes A, B and C.
    applyFavourite(names, name, on);
    if (!writeFileAtomically(path, writeFavouritesText(names))) return false;
    // Only after the write succeeded, so memory then also holds the stars other instances added or
    // removed.
    favourites_ = std::move(names);
    return true;
  } catch (...) {
    return false;
  }
}

// Factory presets come first in their given order, then user presets sorted by name. Names are not
// merged: a user preset named like a factory one gets its own entry, and since stars go by name
// alone, both show the same star.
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

// An entry must pass all three conditions, and an empty search or category lets everything
// through. The search ignores case and also looks in the category, so "bas" finds a preset called
// "Deep" in "Bass"; the category filter needs an exact match.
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

// Keeps the order of first appearance instead of sorting, so the categories follow the order of
// the entries.
std::vector<std::string> presetCategories(const std::vector<PresetEntry>& entries) {
  std::vector<std::string> categories;
  for (const PresetEntry& entry : entries)
    if (std::find(categories.begin(), categories.end(), entry.category) == categories.end())
      categories.push_back(entry.category);
  return categories;
}

}  // namespace kit
