#include "kit/plugin/Utf16_win32.h"
#include "kit/ui/DesktopBridge.h"

namespace kit::ui {

std::string clipboardText() {
  std::string text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The clipboard's text ends at its first zero, whatever the block's size.
      text = wideToUtf8(std::wstring_view(wide));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace kit::ui
