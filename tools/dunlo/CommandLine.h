#pragma once
// The command line as UTF-8 and paths made from its arguments. Text is UTF-8 everywhere
// in kit; Windows hands main() its arguments in the ANSI code page, which cannot hold
// most names, so the Windows file reads the wide command line instead.
#include <filesystem>
#include <string>
#include <vector>

namespace kit::dunlo {

// Every argument including the program's name, as UTF-8 (Linux: the bytes as given).
std::vector<std::string> commandArguments(int argc, char** argv);

// The file an argument names.
std::filesystem::path argumentPath(const std::string& argument);

}  // namespace kit::dunlo
