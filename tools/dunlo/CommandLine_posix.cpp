#include "tools/dunlo/CommandLine.h"

namespace kit::dunlo {

// File names are bytes here; arguments pass through untouched.
std::vector<std::string> commandArguments(int argc, char** argv) { return {argv, argv + argc}; }

std::filesystem::path argumentPath(const std::string& argument) { return argument; }

}  // namespace kit::dunlo
