#include "tools/dunlo/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kit::dunlo {

std::span<const OptionSpec> optionTable() {
  static const OptionSpec table[] = {
      {"plugin-id", "id", "the plug-in to use when the module holds several (default: the first)"},
      {"sample-rate", "hz", "sample rate for activation (default 48000)"},
      {"plugin", "path", "the plug-in module to load (default: the Dunlo.clap dunlo finds)"},
      {"set", "key=value",
       "set a parameter before activation, e.g. --set \"frequency=120 Hz\" "
       "(repeatable)"},
      {"block", "frames", "frames per process call, 1 to 16384 (default 512)"},
      {"float", nullptr, "write 32-bit float samples instead of the input's format (PCM files)"},
      {"bits", "16|24|32", "write integer samples of this size instead of the input's format (PCM files)"},
      {"quality", "0-10", "quality of .mp3, .ogg and .opus files, 10 the best and largest (default 7)"},
      {"strict", nullptr,
       "make clipping an error, for scripts: a file that clips is not written and the exit status is 1"},
      {"demo", nullptr, "render a built-in bass line; its dry version is written beside OUT"},
      {"state", "file", "load this state text first, as a host restores a project"},
      {"preset", "name|file", "then load a factory or user preset by name, or a preset file"},
      {"out-dir", "folder", "render every IN into this folder under its own name"},
      {"plot", "picture",
       "also draw the spectra of input, output and harmonics added as .png or .svg; with --out-dir a "
       "folder, for one PNG per file"},
      {"plot-size", "WxH", "the picture's size in pixels (default 1600x900)"},
      {"jobs", "count", "files rendered at once, each with its own plug-in (default: the cores)"},
  };
  return table;
}

const OptionSpec* findOption(const std::string& name) {
  for (const OptionSpec& option : optionTable()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

std::optional<std::string> ParsedOptions::value(const std::string& name) const {
  auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::optional<double> ParsedOptions::number(const std::string& name, std::string& error) const {
  const auto text = value(name);
  if (!text) return std::nullopt;
  double result = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, result);
  if (ec != std::errc() || ptr != end || !std::isfinite(result)) {
    error = "--" + name + ": not a number: " + *text;
    return std::nullopt;
  }
  return result;
}

std::vector<std::string> ParsedOptions::all(const std::string& name) const {
  std::vector<std::string> found;
  for (const auto& [key, text] : ordered) {
    if (key == name) found.push_back(text);
  }
  return found;
}

std::optional<ParsedOptions> parseOptions(const std::vector<std::string>& args,
                                          const std::vector<const char*>& accepted, std::string& error) {
  ParsedOptions parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      parsed.positional.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionSpec* option = findOption(name);
    const bool takes =
        std::any_of(accepted.begin(), accepted.end(), [&](const char* a) { return name == a; });
    if (!option || !takes) {
      error = "unknown option --" + name;
      return std::nullopt;
    }
    std::string value;
    if (option->valueName) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = "--" + name + " needs a value (" + option->valueName + ")";
        return std::nullopt;
      }
    } else if (equals != std::string::npos) {
      error = "--" + name + " takes no value";
      return std::nullopt;
    }
    parsed.values[name] = value;
    parsed.ordered.emplace_back(name, value);
  }
  return parsed;
}

}  // namespace kit::dunlo
