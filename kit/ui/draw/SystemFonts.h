#pragma once
// Where the system keeps fonts that may hold a character the embedded faces lack. One
// file per platform: fontconfig's matches on Linux, the known wide-coverage fonts of the
// Windows font folder there. Main thread only; may read the disk.
#include <string>
#include <vector>

namespace kit::ui {

struct SystemFontFile {
  std::string path;
  int index = 0;  // the face inside a collection (.ttc)
};

// Font files that may cover the code point, best first. Empty when none is known; the
// caller checks each file's coverage itself.
std::vector<SystemFontFile> systemFontsFor(char32_t codepoint);

}  // namespace kit::ui
