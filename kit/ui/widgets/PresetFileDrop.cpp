#include "kit/ui/widgets/PresetFileDrop.h"

#include <nanovg.h>

#include "kit/plugin/Plugin.h"
#include "kit/state/LoosePresetFile.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Theme.h"

namespace kit::ui {
namespace {

std::filesystem::path pathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// What the user reads about a file that does not load, in words.
std::string notLoaded(const std::filesystem::path& path, PresetFileError error) {
  std::string shown;
  try {
    const std::u8string name = path.filename().u8string();
    shown.assign(name.begin(), name.end());
  } catch (...) {  // a Windows name that does not convert: said without it
  }
  const std::string_view why = error == PresetFileError::badName ? "not a \".txt\" file with a name"
                               : error == PresetFileError::none  ? "it could not be loaded"
                                                                 : describe(error);
  std::string text = "Not loaded: \"";
  text.append(shown).append("\": ").append(why);
  return text;
}

}  // namespace

void PresetFileDrop::draw(NVGcontext* vg) {
  if (!fileHover) return;
  nvgBeginPath(vg);
  nvgRoundedRect(vg, bounds.x + 2.0F, bounds.y + 2.0F, bounds.w - 4.0F, bounds.h - 4.0F, 6.0F);
  nvgStrokeColor(vg, colour(currentTheme().accentBright));
  nvgStrokeWidth(vg, 2.0F);
  nvgStroke(vg);
}

bool PresetFileDrop::acceptsFilesAnywhere(FilePaths paths) const {
  if (paths.empty()) return false;
  // Asked while files hover and when they drop: a refusal says why at once, so that the
  // editor has said it before the drop is refused.
  if (paths.size() != 1) {
    state_.tell("Not loaded: drop one preset file at a time");
    return false;
  }
  const std::filesystem::path path = pathOf(paths[0]);
  if (looksLikePresetFile(path)) return true;
  const PresetFileError error =
      loosePresetName(path).empty() ? PresetFileError::badName : checkStateFile(path);
  state_.tell(notLoaded(path, error));
  return false;
}

void PresetFileDrop::dropFiles(FilePaths paths) {
  if (paths.size() == 1) loadPresetFile(plugin_, state_, pathOf(paths[0]));
}

void loadPresetFile(Plugin& plugin, BrowserState& state, const std::filesystem::path& path) {
  const LoosePresetFile file = readLoosePresetFile(path);
  if (file.error == PresetFileError::none && plugin.loadPresetFile(path)) return;
  state.tell(notLoaded(path, file.error));
}

FileRequest presetFileRequest(Plugin& plugin, BrowserState& state) {
  FileRequest request;
  request.filterName = "Presets";
  request.filterSpec = "*.txt";
  request.onChosen = [&plugin, &state](const std::filesystem::path& path) {
    loadPresetFile(plugin, state, path);
  };
  request.onNoDialog = [&state](std::string_view why) { state.tell(std::string(why)); };
  request.onBusy = [&state] { state.tell("The file dialog is open already"); };
  return request;
}

}  // namespace kit::ui
