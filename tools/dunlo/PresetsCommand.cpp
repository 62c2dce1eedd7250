// dunlo presets: where Dunlo keeps user presets, then the factory presets by category
// and the user presets; favourites are starred, user files that cannot be loaded say why.
#include <cstdio>
#include <string>
#include <vector>

#include "kit/state/PresetFolder.h"
#include "kit/state/PresetLibrary.h"
#include "product/Dunlo.h"
#include "product/FactoryPresets.h"
#include "tools/dunlo/Command.h"

namespace kit::dunlo {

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
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kit::dunlo
