/*
 * Turns the values of two options into state texts and loads them into a plug-in.
 * applyStateOptions walks a table that pairs each option with a reader of one common signature,
 * passes the text it gets to loadState and stops at the first failure. The preset reader tries
 * factory presets, then the preset folder, then falls back on the file reader that the state
 * option uses. Readers fill error only when they return nothing.
 */
#include "tools/dunlo/StateOptions.h"

#include <filesystem>

#include "kit/state/PresetFiles.h"
#include "kit/state/PresetFolder.h"
#include "kit/state/PresetLibrary.h"
#include "kit/state/PresetName.h"
#include "kit/state/StateText.h"
#include "product/Dunlo.h"
#include "product/FactoryPresets.h"
#include "tools/dunlo/CommandLine.h"

namespace kit::dunlo {

namespace {

std::optional<std::string> readStateFile(const std::string& path, std::string& error) {
  FileReadError why = FileReadError::none;
  auto text = readWholeFile(argumentPath(path), kMaxStateBytes, &why);
  if (!text) {
    error = path + ": " +
            (why == FileReadError::missing    ? "no such file"
             : why == FileReadError::tooLarge ? "larger than 16 MiB"
                                              : "cannot be read");
  }
  return text;
}

}  // namespace

std::optional<std::string> presetStateText(const std::string& nameOrFile, std::string& error) {
  // A named preset loads as the plug-in loads it from its own list: with its name.
  const auto named = [&](std::string_view text) {
    std::string withName(text);
    // A line end inside the name would split this line in two, so a name with control bytes is
    // left out and the text goes on without it.
    if (!hasControlByte(nameOrFile)) withName += "text.kit.preset=" + nameOrFile + "\n";
    return withName;
  };
  std::optional<std::string> factory;
  for (const FactoryPreset& preset : qor::dunloFactoryPresets())
    if (preset.name == nameOrFile) factory = named(preset.stateText);
  if (factory) return factory;
  const PresetLibrary library(presetFolderFor(qor::Dunlo::descriptor.id, qor::Dunlo::descriptor.vendor));
  const PresetFile file = library.readPresetFile(nameOrFile);
  if (file.error == PresetFileError::none) return named(file.text);
  // Receives a file system failure that would otherwise be thrown; a path that cannot be examined
  // then counts as not a file.
  std::error_code exists;
  if (std::filesystem::is_regular_file(argumentPath(nameOrFile), exists))
    return readStateFile(nameOrFile, error);
  error = file.error == PresetFileError::missing || file.error == PresetFileError::badName
              ? "unknown preset \"" + nameOrFile + "\" (neither a preset in " + library.folder().string() +
                    " nor a file)"
              : "preset \"" + nameOrFile + "\": " + std::string(describe(file.error));
  return std::nullopt;
}

bool applyStateOptions(host::PluginInstance& plugin, const ParsedOptions& options, std::string& error) {
  // The order matters: the preset loads after the state. If the preset fails, the state loaded
  // before it stays in the plug-in.
  const struct {
    const char* option;
    std::optional<std::string> (*read)(const std::string&, std::string&);
  } steps[] = {{"state", readStateFile}, {"preset", presetStateText}};
  for (const auto& step : steps) {
    const auto argument = options.value(step.option);
    if (!argument) continue;
    const auto text = step.read(*argument, error);
    if (!text) return false;
    if (!plugin.loadState(*text)) {
      error = "--" + std::string(step.option) + " " + *argument +
              ": the plug-in refused the text (a state begins with \"kit-state 1\")";
      return false;
    }
  }
  return true;
}

}  // namespace kit::dunlo
