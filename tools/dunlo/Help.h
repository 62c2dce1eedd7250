#pragma once

// dunlo's help texts: the general one (every command with the options it takes) and
// each command's own (usage, what it does, its options, the parameter keys, examples).

#include <cstdio>
#include <string>
#include <vector>

#include "tools/dunlo/Command.h"

namespace kit::dunlo {

void printGeneralHelp(std::FILE* to);

// args: the command's own arguments, where a --plugin PATH picks the module whose
// parameter keys are listed.
void printCommandHelp(const Command& command, const std::vector<std::string>& args, std::FILE* to);

// Whether args ask for help: "--help" or "-h" anywhere.
bool asksForHelp(const std::vector<std::string>& args);

}  // namespace kit::dunlo
