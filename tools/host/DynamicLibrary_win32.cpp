#include "tools/host/DynamicLibrary.h"

#include "kit/plugin/Utf16_win32.h"

namespace kit::host {

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string &path,
                                                     std::string &error) {
  // UTF-8 path to the wide API; every import is resolved at load time on Windows.
  HMODULE handle = LoadLibraryW(kit::utf8ToWide(path).c_str());
  if (!handle) {
    error = path + ": LoadLibrary failed (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void *DynamicLibrary::symbol(const char *name) const {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace kit::host
