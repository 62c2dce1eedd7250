#include "tools/host/DynamicLibrary.h"

#include "kit/plugin/Utf16_win32.h"

namespace kit::host {

namespace {

// The system's text for an error code, without the line end it comes with.
std::string systemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length ? wideToUtf8(std::wstring_view(text, length)) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  if (message.empty()) message = "error " + std::to_string(code);
  return message;
}

}  // namespace

// Paths are UTF-8 like everywhere in kit; LoadLibraryW takes them as UTF-16 so that
// non-ASCII folders load whatever the active code page. The plug-in's own folder is
// searched for its dependencies (LOAD_WITH_ALTERED_SEARCH_PATH needs a full path).
std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& path, std::string& error) {
  const std::wstring wide = utf8ToWide(path);
  wchar_t full[MAX_PATH * 4];
  const DWORD fullLength = GetFullPathNameW(wide.c_str(), MAX_PATH * 4, full, nullptr);
  const bool haveFull = fullLength > 0 && fullLength < MAX_PATH * 4;
  // No "cannot load" dialog box from the system while the host runs headless.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module =
      LoadLibraryExW(haveFull ? full : wide.c_str(), nullptr, haveFull ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
  const DWORD code = GetLastError();
  SetErrorMode(previousMode);
  if (!module) {
    error = path + ": " + systemMessage(code);
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(module));
}

DynamicLibrary::~DynamicLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* DynamicLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace kit::host
