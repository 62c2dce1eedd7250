#pragma once
// What the preset browser shows, owned by the editor window so that it outlives the
// widgets (a resize rebuilds them) and shared by the preset bar and the browser.
#include <cstdint>
#include <string>

namespace kit::ui {

struct BrowserState {
  bool open = false;
  std::string search;    // the committed search text
  std::string category;  // empty for all
  bool favouritesOnly = false;
  int32_t scroll = 0;  // the first visible column
};

}  // namespace kit::ui
