#pragma once
// A widget's request for the open-file dialog. It waits in the View until the window's
// tick runs the dialog; the callback gets the chosen path inside a change bracket.
// Callbacks hold what outlives the widgets (the plug-in), never the widget itself: the
// editor may be rebuilt while the dialog runs.
#include <filesystem>
#include <functional>
#include <string>

namespace kit::ui {

struct FileRequest {
  std::string filterName;  // UTF-8, shown for the file type filter
  std::string filterSpec;  // UTF-8 pattern list, such as "*.txt"
  std::function<void(const std::filesystem::path&)> onChosen;
};

}  // namespace kit::ui
