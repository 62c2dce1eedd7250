#pragma once

// The dunlo command table. Each command lives in its own file (InfoCommand.cpp,
// RenderCommand.cpp, ...), declares its run function here and gets one row in
// Commands.cpp.

#include <span>
#include <string>
#include <vector>

#include "tools/dunlo/Options.h"

namespace kit::dunlo {

struct Command {
  const char* name;                   // e.g. "info"
  const char* args;                   // positional arguments for the usage line, e.g. "[path]"
  const char* summary;                // one line for the help text
  std::vector<const char*> options;   // names from the option table it accepts
  const char* details;                // what it does, for its own help (lines end in \n)
  std::vector<const char*> examples;  // command lines for its own help
  bool listsKeys;                     // its help lists the parameter keys
  // Runs the command; returns the process exit code. Output to stdout, errors to stderr.
  int (*run)(const ParsedOptions& options);
};

// Every command, in the order of the help text.
std::span<const Command> commands();

int runInfo(const ParsedOptions& options);
int runRender(const ParsedOptions& options);
int runState(const ParsedOptions& options);
int runPresets(const ParsedOptions& options);

}  // namespace kit::dunlo
