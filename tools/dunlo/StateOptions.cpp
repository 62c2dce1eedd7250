/*
 * Turns the --state and --preset options into state text and loads it into the plug-in. A state
 * argument is a file read whole; a preset argument is tried as a factory name, a user preset, a
 * file path and last a loosely matching name, the first success ending the search. The readers
 * return no value on failure and leave one line in error, which applyStateOptions passes up to its
 * caller.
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
#include "tools/dunlo/NameMatch.h"

namespace kit::dunlo {

namespace {

std::optional<std::string> readStateFile(const std::string& path, std::string& error) {
  // Stays none unless the reader gives a reason, and none ends up as "cannot be read".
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
  const auto named = [](std::string_view text, const std::string& name) {
    // The name is written raw on one line, "Warm" giving "text.kit.preset=Warm", so a line break
    // inside it would start a further line of state. Such a name is left out and the text loads
    // without it.
    std::string withName(text);
    if (!hasControlByte(name)) withName += "text.kit.preset=" + name + "\n";
    return withName;
  };
  const auto factory = qor::dunloFactoryPresets();
  for (auto it = factory.rbegin(); it != factory.rend();
       ++it)  // the last of a name counts, as in the plug-in
    if (it->name == nameOrFile) return named(it->stateText, nameOrFile);
  const PresetLibrary library(presetFolderFor(qor::Dunlo::descriptor.id, qor::Dunlo::descriptor.vendor));
  const auto user = [&](const std::string& name) -> std::optional<std::string> {
    const PresetFile file = library.readPresetFile(name);
    if (file.error == PresetFileError::none) return named(file.text, name);
    // Missing and badName leave error empty so that the search can go on: the argument may be a
    // file path or a loose spelling.
    if (file.error != PresetFileError::missing && file.error != PresetFileError::badName)
      error = "preset \"" + name + "\": " + std::string(describe(file.error));
    return std::nullopt;
  };
  if (auto text = user(nameOrFile)) return text;
  // Relies on error being empty on entry; a message left from earlier would end the search here.
  if (!error.empty()) return std::nullopt;
  // With an error code the check doesn't throw, and a path that can't be examined goes on to the
  // loose match.
  std::error_code exists;
  if (std::filesystem::is_regular_file(argumentPath(nameOrFile), exists))
    return readStateFile(nameOrFile, error);

  // Not as typed: the one name that matches in another letter case or spacing.
  std::vector<std::string> names;
  for (const FactoryPreset& preset : factory) names.emplace_back(preset.name);
  // Marks where user presets begin in names: with 12 factory presets, index 11 is the last of them
  // and 12 the first user preset.
  const size_t factoryCount = names.size();
  for (std::string& name : library.listUserPresets()) names.push_back(std::move(name));
  const int found = matchName(nameOrFile, names);
  if (found >= 0 && static_cast<size_t>(found) < factoryCount)
    return named(factory[static_cast<size_t>(found)].stateText, names[static_cast<size_t>(found)]);
  if (found >= 0) {
    if (auto text = user(names[static_cast<size_t>(found)])) return text;
    return std::nullopt;
  }
  // A category names its presets; otherwise the nearest names.
  std::vector<std::string> near;
  for (const FactoryPreset& preset : factory)
    if (foldName(preset.category) == foldName(nameOrFile)) near.emplace_back(preset.name);
  if (near.empty()) near = nearestNames(nameOrFile, names);
  // -2 means several names matched; other negative results mean none did.
  const bool ambiguous = found == -2;
  std::error_code ec;
  const bool folderExists = std::filesystem::is_directory(library.folder(), ec);
  error = "unknown preset \"" + nameOrFile + "\"";
  if (ambiguous) error = "\"" + nameOrFile + "\" matches several presets";
  if (!near.empty()) error += "; did you mean " + quotedAlternatives(near) + "?";
  error += " (searched the " + std::to_string(factoryCount) + " factory presets, the user presets in " +
           library.folder().string() + (folderExists ? "" : ", a folder that does not exist yet,") +
           " and the files; dunlo presets lists them)";
  return std::nullopt;
}

bool applyStateOptions(host::PluginInstance& plugin, const ParsedOptions& options, std::string& error) {
  // State goes before preset, so with both given the preset is loaded over the state. If the
  // preset then fails, the state has already been loaded.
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
