#pragma once
// What another program leaves on the Windows clipboard, for the paste tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kit::test {

// Puts text on the clipboard as CF_UNICODETEXT, as a Windows program copies it.
inline void putOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

}  // namespace kit::test
