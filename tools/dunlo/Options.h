#pragma once

// The one option table shared by all dunlo commands, and the parsed command line.
// Options are written "--name value" or "--name=value"; flags take no value.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kit::dunlo {

struct OptionSpec {
  const char* name;       // without the leading "--"
  const char* valueName;  // e.g. "hz"; null for a flag
  const char* help;
};

std::span<const OptionSpec> optionTable();
const OptionSpec* findOption(const std::string& name);

struct ParsedOptions {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;                 // flags map to ""; the last one given
  std::vector<std::pair<std::string, std::string>> ordered;  // every option as given

  bool has(const std::string& name) const { return values.contains(name); }
  std::optional<std::string> value(const std::string& name) const;
  // Every value given for a repeatable option, in command-line order.
  std::vector<std::string> all(const std::string& name) const;
  // A finite number; error set (and nullopt) when the text is not one.
  std::optional<double> number(const std::string& name, std::string& error) const;
};

// Parses args (after the command name); accepted lists the option names the
// command takes. Returns nullopt with a message in error on a bad command line.
std::optional<ParsedOptions> parseOptions(const std::vector<std::string>& args,
                                          const std::vector<const char*>& accepted, std::string& error);

}  // namespace kit::dunlo
