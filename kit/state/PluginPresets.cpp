// kit::Plugin: saving and loading presets by name (main thread).
#include "kit/plugin/Plugin.h"
#include "kit/state/LoosePresetFile.h"
#include "kit/state/PresetName.h"

namespace kit {

std::string Plugin::presetText() const {
  std::vector<StateString> strings;
  saveExtraStrings(strings);
  return writeStateText(params, {}, strings);
}

bool Plugin::savePreset(std::string_view name) {
  const std::string clean = sanitizePresetName(name);
  const bool ok = library.writeUserPreset(clean, presetText());
  if (ok) presetName = clean;
  return ok;
}

bool Plugin::loadPreset(std::string_view name) {
  std::optional<std::string> text;
  // A factory preset wins over a user file of the same name; the last of equal names counts.
  for (const FactoryPreset& preset : factoryPresets())
    if (preset.name == name) text = std::string(preset.stateText);
  if (!text) text = library.readUserPreset(name);
  if (!text || !hasStateHeader(*text) || hasControlByte(name)) return false;
  applyPresetText(*text, name);
  return true;
}

bool Plugin::loadPresetFile(const std::filesystem::path& path) {
  const LoosePresetFile file = readLoosePresetFile(path);
  if (file.error != PresetFileError::none) return false;
  applyPresetText(file.text, file.name);
  return true;
}

// One undo step, when the preset changed something.
void Plugin::applyPresetText(std::string_view text, std::string_view name) {
  beginChange();
  std::vector<StateNumber> numbers;
  std::vector<StateString> strings;
  readStateText(text, params, numbers, &strings);
  applyExtraState(numbers, strings);
  presetName = std::string(name);
  endChange();
}

std::vector<std::string> Plugin::presetNames() const {
  std::vector<std::string> names;
  for (const FactoryPreset& preset : factoryPresets()) names.emplace_back(preset.name);
  for (std::string& name : library.listUserPresets()) names.push_back(std::move(name));
  return names;
}

std::vector<PresetEntry> Plugin::presetEntries() const { return library.presetEntries(factoryPresets()); }

}  // namespace kit
