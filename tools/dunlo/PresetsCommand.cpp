// dunlo presets: where Dunlo keeps user presets, then the factory presets by category
// and the user presets; favourites are starred, user files that cannot be loaded say why,
// and so do the ".txt" files of the folder that are not offered as presets at all.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kit/state/PresetFolder.h"
#include "kit/state/PresetLibrary.h"
#include "product/Dunlo.h"
#include "product/FactoryPresets.h"
#include "tools/dunlo/Command.h"

namespace kit::dunlo {

namespace {

// A file name as it may be printed: control bytes as \xHH, so none reaches the terminal.
std::string printable(std::string_view name) {
  std::string text;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      text += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

}  // namespace

int runPresets(const ParsedOptions&) {
  const PresetLibrary library(presetFolderFor(qor::Dunlo::descriptor.id, qor::Dunlo::descriptor.vendor));
  const std::vector<PresetEntry> entries = library.presetEntries(qor::dunloFactoryPresets());
  std::printf("folder %s\n", library.folder().string().c_str());
  for (const std::string& category : presetCategories(entries)) {
    std::printf("%s\n", category.c_str());
    for (const PresetEntry& entry : entries) {
      if (entry.category != category) continue;
      std::string line = std::string(entry.favourite ? "  * " : "    ") + entry.name;
      if (category == kUserCategory) {
        const PresetFileError error = library.readPresetFile(entry.name).error;
        if (error != PresetFileError::none) line += "  (cannot load: " + std::string(describe(error)) + ")";
      }
      std::printf("%s\n", line.c_str());
    }
  }
  if (library.listUserPresets().empty()) std::printf("%s\n    (none)\n", kUserCategory.data());
  const std::vector<UnlistedFile> unlisted = library.unlistedFiles();
  if (!unlisted.empty()) std::printf("Not offered as presets\n");
  for (const UnlistedFile& file : unlisted)
    std::printf("    %s  (%s)\n", printable(file.file).c_str(), file.reason.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kit::dunlo
