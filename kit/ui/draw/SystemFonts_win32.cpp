#include "kit/ui/draw/SystemFonts.h"

#include <windows.h>

#include <string>

namespace kit::ui {
namespace {
// Fonts that come with Windows and cover scripts the embedded faces do not, by script,
// so that a character none of them has costs a few files read, not the whole folder.
std::vector<const char*> knownFor(char32_t c) {
  const auto in = [c](char32_t from, char32_t to) { return c >= from && c <= to; };
  if (in(0x1100, 0x11FF) || in(0x3130, 0x318F) || in(0xAC00, 0xD7AF)) return {"malgun.ttf", "gulim.ttc"};
  if (in(0x3040, 0x30FF) || in(0x31F0, 0x31FF)) return {"YuGothR.ttc", "meiryo.ttc", "msgothic.ttc"};
  if (in(0x2E80, 0x2FFF) || in(0x3000, 0x303F) || in(0x3100, 0x312F) || in(0x3190, 0x9FFF) ||
      in(0xF900, 0xFAFF) || in(0xFE30, 0xFE4F) || in(0xFF00, 0xFFEF) || c >= 0x20000)
    return {"msyh.ttc", "simsun.ttc", "msjh.ttc", "msgothic.ttc"};
  if (in(0x0900, 0x0DFF)) return {"Nirmala.ttf"};
  if (in(0x1F000, 0x1FAFF)) return {"seguiemj.ttf", "seguisym.ttf"};
  return {"segoeui.ttf", "seguisym.ttf", "arial.ttf", "tahoma.ttf"};
}

std::string fontFolder() {
  char windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "C:\\Windows\\Fonts\\";
  return std::string(windows, n) + "\\Fonts\\";
}
}  // namespace

std::vector<SystemFontFile> systemFontsFor(char32_t codepoint) {
  std::vector<SystemFontFile> out;
  const std::string folder = fontFolder();
  for (const char* file : knownFor(codepoint)) {
    const std::string path = folder + file;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) out.push_back({path, 0});
  }
  return out;
}

}  // namespace kit::ui
