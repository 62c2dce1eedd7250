#pragma once

// A loaded shared library. One implementation file per platform
// (DynamicLibrary_posix.cpp, DynamicLibrary_win32.cpp); CMake picks one.

#include <memory>
#include <string>

namespace kit::host {

class DynamicLibrary {
public:
  // Loads the library at path, resolving every symbol now and keeping them local
  // (RTLD_NOW | RTLD_LOCAL on POSIX). Null with a reason in error on failure.
  static std::unique_ptr<DynamicLibrary> open(const std::string& path, std::string& error);

  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Address of an exported symbol, or null.
  void* symbol(const char* name) const;

private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace kit::host
