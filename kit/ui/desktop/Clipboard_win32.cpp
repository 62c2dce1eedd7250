/*
 * Reads the Windows clipboard at once, inside request, and keeps the text until poll collects it.
 */
#include "kit/plugin/Utf16_win32.h"
#include "kit/ui/desktop/DesktopBridge.h"

#include <utility>

namespace kit::ui {

std::string clipboardText() {
  std::string text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The clipboard's text ends at its first zero, whatever the block's size.
      text = wideToUtf8(std::wstring_view(wide));
      // The clipboard owns the memory behind the handle, so it is unlocked but not freed.
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

struct ClipboardReader::Impl {
  std::optional<std::string> text;
};

ClipboardReader::ClipboardReader() : impl(std::make_unique<Impl>()) {}
ClipboardReader::~ClipboardReader() = default;

void ClipboardReader::request() { impl->text = clipboardText(); }

// Moves the text out and leaves nothing behind, so a second poll returns nothing until the next
// request.
std::optional<std::string> ClipboardReader::poll() { return std::exchange(impl->text, std::nullopt); }

}  // namespace kit::ui
