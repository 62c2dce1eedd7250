#include "kit/ui/SystemFonts.h"

#include <windows.h>

namespace kit::ui {
namespace {
// Fonts that come with Windows and cover scripts the embedded faces do not: Chinese,
// Japanese, Korean, then the wide symbol and script faces.
struct Known {
  const char* file;
  int index;
};
constexpr Known known[] = {
    {"msyh.ttc", 0},     {"msyh.ttf", 0},    {"simsun.ttc", 0},   {"msgothic.ttc", 0}, {"meiryo.ttc", 0},
    {"YuGothR.ttc", 0},  {"malgun.ttf", 0},  {"gulim.ttc", 0},    {"msjh.ttc", 0},     {"Nirmala.ttf", 0},
    {"seguisym.ttf", 0}, {"segoeui.ttf", 0}, {"arialuni.ttf", 0}, {"tahoma.ttf", 0},
};

std::string fontFolder() {
  char windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "C:\\Windows\\Fonts\\";
  return std::string(windows, n) + "\\Fonts\\";
}
}  // namespace

std::vector<SystemFontFile> systemFontsFor(char32_t) {
  std::vector<SystemFontFile> out;
  const std::string folder = fontFolder();
  for (const Known& k : known) {
    const std::string path = folder + k.file;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) out.push_back({path, k.index});
  }
  return out;
}

}  // namespace kit::ui
