#pragma once
// The few POSIX calls the test suites use for environment variables and temporary
// folders, for their Windows build (force-included into every test source there).
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <io.h>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && std::getenv(name)) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

// An empty value removes the variable on Windows.
inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

// Replaces the trailing XXXXXX of pattern and creates that folder; null on failure.
inline char* mkdtemp(char* pattern) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char* trial = pattern;
    if (_mktemp_s(trial, std::strlen(trial) + 1) != 0) return nullptr;
    if (_mkdir(trial) == 0) return pattern;
  }
  return nullptr;
}
