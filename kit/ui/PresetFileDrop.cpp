#include "kit/ui/PresetFileDrop.h"

#include <nanovg.h>

#include "kit/plugin/Plugin.h"
#include "kit/state/LoosePresetFile.h"
#include "kit/ui/Draw.h"
#include "kit/ui/Theme.h"

namespace kit::ui {
namespace {

std::filesystem::path pathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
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
  return paths.size() == 1 && looksLikePresetFile(pathOf(paths[0]));
}

void PresetFileDrop::dropFiles(FilePaths paths) {
  if (paths.size() == 1) plugin_.loadPresetFile(pathOf(paths[0]));
}

FileRequest presetFileRequest(Plugin& plugin) {
  return {"Presets", "*.txt", [&plugin](const std::filesystem::path& path) { plugin.loadPresetFile(path); },
          nullptr};
}

}  // namespace kit::ui
