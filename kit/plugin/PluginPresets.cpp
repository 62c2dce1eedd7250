// kit::Plugin: saving and loading presets by name (main thread).
#include "kit/plugin/Plugin.h"
#include "kit/state/LoosePresetFile.h"
#include "kit/state/PresetFiles.h"
#include "kit/state/PresetName.h"
#include "kit/state/StateText.h"

namespace kit {

std::string Plugin::presetText() const {
  std::vector<StateString> strings;
  saveExtraStrings(strings);
  return writeStateText(params, {}, strings);
}

bool Plugin::namesFactoryPreset(std::string_view name) const {
  const std::string clean = sanitizePresetName(name);
  for (const FactoryPreset& preset : factoryPresets())
    if (preset.name == clean) return true;
  return false;
}

bool Plugin::savePreset(std::string_view name) {
  // The factory preset would win every lookup by that name: the file could never load.
  if (namesFactoryPreset(name)) return false;
  const std::string clean = sanitizePresetName(name);
  const SavedStateChange change(*this);  // the preset name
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
  return text && applyPresetText(*text, name);
}

bool Plugin::loadPresetFile(const std::filesystem::path& path) {
  const LoosePresetFile file = readLoosePresetFile(path);
  return file.error == PresetFileError::none && applyPresetText(file.text, file.name);
}

bool Plugin::applyPresetText(std::string_view text, std::string_view name) {
  if (!hasStateHeader(text) || hasControlByte(name)) return false;
  // One undo step, when the preset changed something; the host learns of the values
  // from a rescan and of the rest from mark_dirty.
  const SavedStateChange change(*this);
  beginChange();
  std::vector<StateNumber> numbers;
  std::vector<StateString> strings;
  readStateText(text, params, numbers, &strings);
  applyExtraState(numbers, strings);
  presetName = std::string(name);
  endChange();
  return true;
}

std::vector<std::string> Plugin::presetNames() const {
  std::vector<std::string> names;
  for (const FactoryPreset& preset : factoryPresets()) names.emplace_back(preset.name);
  for (std::string& name : library.listUserPresets()) names.push_back(std::move(name));
  return names;
}

std::vector<PresetEntry> Plugin::presetEntries() const { return library.presetEntries(factoryPresets()); }

}  // namespace kit
