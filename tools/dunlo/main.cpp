// dunlo: a command-line host for the Dunlo plug-in (and any CLAP module).
//   dunlo <command> [arguments] [options]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/dunlo/Command.h"
#include "tools/dunlo/CommandLine.h"

namespace {

void printUsage(std::FILE* to) {
  std::fprintf(to, "usage: dunlo <command> [arguments] [options]\n\ncommands:\n");
  for (const auto& command : kit::dunlo::commands()) {
    std::fprintf(to, "  %s %s\n      %s\n", command.name, command.args, command.summary);
  }
  std::fprintf(to, "\noptions:\n");
  for (const auto& option : kit::dunlo::optionTable()) {
    std::string name = std::string("--") + option.name;
    // An option with a null valueName is listed bare, since a null pointer cannot be appended to a
    // string.
    if (option.valueName) name += std::string(" <") + option.valueName + ">";
    // Names are padded to 24 columns: a 10-character name gets 14 spaces, and one longer than 24
    // pushes its help text to the right.
    std::fprintf(to, "  %-24s %s\n", name.c_str(), option.help);
  }
  std::fprintf(to,
               "\nWithout a path, the Dunlo.clap built beside dunlo is used, else "
               "the one in the per-user CLAP folder (~/.clap on Linux).\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = kit::dunlo::commandArguments(argc, argv);
  // Entry 0 is the program and entry 1 the command, so fewer than two entries means no command was
  // given. Past this check args[1] and begin() + 2 are valid.
  if (args.size() < 2) {
    printUsage(stderr);
    return 2;
  }
  const std::string name = args[1];
  if (name == "help" || name == "--help" || name == "-h") {
    printUsage(stdout);
    return 0;
  }
  for (const auto& command : kit::dunlo::commands()) {
    if (name != command.name) continue;
    std::string error;
    const auto options = kit::dunlo::parseOptions({args.begin() + 2, args.end()}, command.options, error);
    if (!options) {
      std::fprintf(stderr, "dunlo %s: %s\n", command.name, error.c_str());
      return 2;
    }
    // The command's result becomes the exit code; the 2 returned elsewhere in main marks a usage
    // error found before a command runs.
    return command.run(*options);
  }
  std::fprintf(stderr, "dunlo: unknown command \"%s\"\n\n", name.c_str());
  printUsage(stderr);
  return 2;
}
