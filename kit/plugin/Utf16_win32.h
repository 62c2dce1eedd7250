#pragma once
// UTF-8 <-> UTF-16 conversion for the Windows platform files: the rest of kit keeps
// text in UTF-8, Windows' wide ("W") interfaces take UTF-16. Header-only so that every
// Windows file (plug-in, editor, test host) can use it without a library.
#include <string>
#include <string_view>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace kit {

// Invalid UTF-8 sequences become U+FFFD, as MultiByteToWideChar does without
// MB_ERR_INVALID_CHARS.
inline std::wstring utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (count <= 0) return {};
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return wide;
}

// Unpaired surrogates become U+FFFD.
inline std::string wideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
  if (count <= 0) return {};
  std::string narrow(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), count, nullptr,
                      nullptr);
  return narrow;
}

}  // namespace kit
