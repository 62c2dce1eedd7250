#pragma once
// A widget's wish for the open-file dialog: posted in the View's fileRequest, taken by
// the window's tick, which runs the dialog and calls onChosen (inside a change bracket)
// with the chosen path. A request is replaced by the next one posted before the tick.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kit::ui {

class Widget;

struct FileRequest {
  std::string filterName;  // UTF-8, shown for the file type
  std::string filterSpec;  // UTF-8 patterns such as "*.txt;*.kit"
  std::function<void(const std::filesystem::path& chosen)> onChosen;
  // The widget whose onChosen reaches into it, or null when onChosen needs no widget
  // (such a request survives a rebuild of the widgets; a widget's request dies with it).
  const Widget* requester = nullptr;
  // No dialog could be shown (no service for it on this desktop), with the words why.
  std::function<void(std::string_view why)> onNoDialog;
  // Posted while a dialog is open: nothing new opens.
  std::function<void()> onBusy;
};

}  // namespace kit::ui
