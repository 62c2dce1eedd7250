#pragma once
// The editor's taking of preset files from the desktop: one "<stem>.txt" state text
// dropped anywhere on the editor loads as a chosen preset does (one undo step, the stem
// as the preset name, nothing saved into the preset folder); any other drop is refused
// with the reason under the bar. The same loading answers the open-file request of the
// preset browser's "Open…" key.
#include "kit/ui/widgets/BrowserState.h"
#include "kit/ui/view/FileRequest.h"
#include "kit/ui/view/Widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

// Lies under every other widget, takes no pointer input and draws only the frame that
// shows a preset file hovering. Files it refuses are named with the reason under the bar
// while they hover (and when they drop where the system does not ask first).
class PresetFileDrop : public Widget {
public:
  PresetFileDrop(Plugin& plugin, BrowserState& state, Rect r) : Widget(r), plugin_(plugin), state_(state) {}
  void draw(NVGcontext* vg) override;
  bool hittable() const override { return false; }
  bool acceptsFilesAnywhere(FilePaths paths) const override;
  void dropFiles(FilePaths paths) override;

private:
  Plugin& plugin_;
  BrowserState& state_;
};

// Loads a dropped or chosen preset file, or tells why not.
void loadPresetFile(Plugin& plugin, BrowserState& state, const std::filesystem::path& path);

// Opens the dialog for preset files; the chosen one loads. Needs no widget (only what the
// window owns): it survives a rebuild of the editor.
FileRequest presetFileRequest(Plugin& plugin, BrowserState& state);

}  // namespace kit::ui
