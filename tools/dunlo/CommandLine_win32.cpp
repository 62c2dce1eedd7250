#include "tools/dunlo/CommandLine.h"

#include "kit/plugin/Utf16_win32.h"  // brings windows.h, which shellapi.h needs first

#include <shellapi.h>

namespace kit::dunlo {

std::vector<std::string> commandArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};  // out of memory: the code page's reading
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(wideToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

// A narrow path would be read in the ANSI code page: build it from UTF-16.
std::filesystem::path argumentPath(const std::string& argument) { return utf8ToWide(argument); }

}  // namespace kit::dunlo
