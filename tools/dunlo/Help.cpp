#include "tools/dunlo/Help.h"

#include "tools/dunlo/LoadedPlugin.h"
#include "tools/dunlo/ParamKeys.h"
#include "tools/dunlo/PluginPath.h"

namespace kit::dunlo {

namespace {

std::string optionName(const OptionSpec& option) {
  std::string name = std::string("--") + option.name;
  if (option.valueName) name += std::string(" <") + option.valueName + ">";
  return name;
}

// The module a command line names with --plugin, else the default one.
std::string pluginPathIn(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--plugin" && i + 1 < args.size()) return args[i + 1];
    if (args[i].rfind("--plugin=", 0) == 0) return args[i].substr(9);
  }
  const std::u8string utf8 = defaultPluginPath().u8string();
  return {reinterpret_cast<const char*>(utf8.data()), utf8.size()};
}

void printKeys(const std::vector<std::string>& args, std::FILE* to) {
  ParsedOptions options;
  options.positional.push_back(pluginPathIn(args));
  std::string error;
  const auto loaded = openPlugin(options, error);
  if (!loaded) {
    std::fprintf(to, "\nparameter keys: dunlo info lists them once a plug-in loads (%s)\n", error.c_str());
    return;
  }
  std::fprintf(to, "\nparameter keys (key=value; the key in any letter case, with spaces for \"_\"):\n%s",
               keyListing(parameterKeys(*loaded->instance), "  ").c_str());
}

}  // namespace

bool asksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

void printGeneralHelp(std::FILE* to) {
  std::fprintf(to,
               "usage: dunlo <command> [arguments] [options]\n"
               "       dunlo help <command>, or dunlo <command> --help: its options, keys and examples\n"
               "\ncommands:\n");
  for (const Command& command : commands()) {
    std::fprintf(to, "  %s%s%s\n      %s\n", command.name, *command.args ? " " : "", command.args,
                 command.summary);
    // The options it takes, wrapped under "options: ".
    std::string line = "      options:";
    if (command.options.empty()) line += " (none)";
    for (size_t i = 0; i < command.options.size(); ++i) {
      const OptionSpec* option = findOption(command.options[i]);
      if (!option) continue;
      std::string item = " ";
      item += optionName(*option);
      if (i + 1 < command.options.size()) item += ',';
      if (line.size() + item.size() > 96) {
        std::fprintf(to, "%s\n", line.c_str());
        line = "              ";
      }
      line += item;
    }
    std::fprintf(to, "%s\n", line.c_str());
  }
  std::fprintf(to,
               "\nWithout a path or --plugin, the Dunlo.clap built beside dunlo is used, else "
               "the one in the per-user CLAP folder (~/.clap on Linux).\n");
}

void printCommandHelp(const Command& command, const std::vector<std::string>& args, std::FILE* to) {
  std::fprintf(to, "usage: dunlo %s%s%s%s\n\n%s", command.name, *command.args ? " " : "", command.args,
               command.options.empty() ? "" : " [options]", command.details);
  if (!command.options.empty()) std::fprintf(to, "\noptions:\n");
  for (const char* name : command.options) {
    const OptionSpec* option = findOption(name);
    if (!option) continue;
    std::fprintf(to, "  %-24s %s\n", optionName(*option).c_str(), option->help);
  }
  if (command.listsKeys) printKeys(args, to);
  if (!command.examples.empty()) std::fprintf(to, "\nexamples:\n");
  for (const char* example : command.examples) std::fprintf(to, "  %s\n", example);
}

}  // namespace kit::dunlo
