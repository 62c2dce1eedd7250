#pragma once
// What the preset browser shows, owned by the editor window so that it outlives the
// widgets (a resize rebuilds them) and shared by the preset bar and the browser.
#include <cstdint>
#include <string>
#include <utility>

namespace kit::ui {

struct BrowserState {
  bool open = false;
  std::string search;    // the committed search text
  std::string category;  // empty for all
  bool favouritesOnly = false;
  int32_t scroll = 0;  // the first visible column
  // Why the editor refused what the user asked of the presets (a name to save, a file
  // dropped or chosen, the file dialog): shown under the bar for a few seconds.
  std::string notice;
  double noticeSeconds = 0.0;  // left to show

  void tell(std::string text) {
    notice = std::move(text);
    noticeSeconds = 6.0;
  }
};

}  // namespace kit::ui
