// dunlo: a command-line host for the Dunlo plug-in (and any CLAP module).
//   dunlo <command> [arguments] [options]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/dunlo/Command.h"
#include "tools/dunlo/CommandLine.h"
#include "tools/dunlo/Help.h"

namespace {

const kit::dunlo::Command* findCommand(const std::string& name) {
  for (const auto& command : kit::dunlo::commands())
    if (name == command.name) return &command;
  return nullptr;
}

// Usage errors go to stderr and end with 2, so a script can tell them from help that was asked
// for, which goes to stdout and ends with 0.
int unknownCommand(const std::string& name) {
  std::fprintf(stderr, "dunlo: unknown command \"%s\"\n\n", name.c_str());
  kit::dunlo::printGeneralHelp(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = kit::dunlo::commandArguments(argc, argv);
  // args[0] is the program's own name, so fewer than two entries means no command was given; past
  // this check args[1] exists.
  if (args.size() < 2) {
    kit::dunlo::printGeneralHelp(stderr);
    return 2;
  }
  const std::string name = args[1];
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (name == "help" || name == "--help" || name == "-h") {
    if (rest.empty()) {
      kit::dunlo::printGeneralHelp(stdout);
      return 0;
    }
    const auto* command = findCommand(rest[0]);
    if (!command) return unknownCommand(rest[0]);
    // Only the words after the command name are passed on: "help render x" looks up render and
    // hands over x.
    kit::dunlo::printCommandHelp(*command, {rest.begin() + 1, rest.end()}, stdout);
    return 0;
  }
  const auto* command = findCommand(name);
  if (!command) return unknownCommand(name);
  // Looked for before parsing, so that a request for help is not turned down by parseOptions.
  if (kit::dunlo::asksForHelp(rest)) {
    kit::dunlo::printCommandHelp(*command, rest, stdout);
    return 0;
  }
  std::string error;
  const auto options = kit::dunlo::parseOptions(rest, command->options, error);
  if (!options) {
    std::fprintf(stderr, "dunlo %s: %s (dunlo %s --help lists its options)\n", command->name, error.c_str(),
                 command->name);
    return 2;
  }
  return command->run(*options);
}
