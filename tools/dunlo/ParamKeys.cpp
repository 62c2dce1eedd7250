/*
 * Gives the plug-in's parameters names that can be typed, and turns "key=value" texts into plain
 * values within range. parameterKeys builds the list the other functions work on, taking names
 * from the plug-in's saved state and ranges and texts from the plug-in itself. readSetting looks
 * up the key with findKey, reads the value as a number or through the plug-in, then clamps it and
 * words a warning. Settings point into the key list, so that list must outlive them and stay
 * unchanged.
 */
#include "tools/dunlo/ParamKeys.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "tools/dunlo/NameMatch.h"

namespace kit::dunlo {

namespace {

// CLAP names are fixed-size char arrays; the bound on N ends the copy even when the array is full
// and has no terminator.
template <size_t N>
std::string field(const char (&text)[N]) {
  size_t length = 0;
  while (length < N && text[length]) ++length;
  return std::string(text, length);
}

// Reads the keys of the first count lines after the header: with two parameters, "frequency=120"
// and "amount=70" give "frequency" and "amount", and later lines are left alone. An unknown header
// or a line without "=" gives an empty list, and a state that ends early gives a short one;
// parameterKeys uses neither.
std::vector<std::string> stateKeys(const host::PluginInstance& plugin, uint32_t count) {
  std::vector<std::string> keys;
  const std::string state = plugin.saveState().value_or("");
  if (state.rfind("kit-state 1", 0) != 0) return {};
  size_t at = state.find('\n');
  while (at != std::string::npos && keys.size() < count) {
    const size_t end = state.find('\n', at + 1);
    // On a last line without a line break, end is npos; passed as the length, it takes the rest of
    // the text.
    const std::string line = state.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return {};
    keys.push_back(line.substr(0, equals));
    at = end;
  }
  return keys;
}

// The leading number of a text, as a person means it: "300", "1.5 kHz" (1500).
std::optional<double> typedNumber(const std::string& text, const ParamKey& key) {
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  // from_chars accepts a minus sign but no plus sign and no leading space, so both are stepped
  // over by hand.
  if (start < text.size() && text[start] == '+') ++start;
  double number = 0;
  const char* end = text.data() + text.size();
  const auto [rest, ec] = std::from_chars(text.data() + start, end, number);
  if (ec != std::errc() || !std::isfinite(number)) return std::nullopt;
  std::string suffix(rest, end);
  suffix.erase(0, suffix.find_first_not_of(" \t"));
  // The factor for "k" applies only where the plug-in's own text for the maximum is in Hz, so a
  // "k" after a number in other units changes nothing.
  const bool hertz = key.maxText.size() > 2 && key.maxText.ends_with("Hz");
  if (hertz && !suffix.empty() && std::tolower(static_cast<unsigned char>(suffix[0])) == 'k') number *= 1000;
  return number;
}

// " Hz" of "200 Hz": what follows the number in the plug-in's texts.
std::string unitOf(const std::string& text) {
  // from_chars reads "-inf" as a number too, so "-inf dB" also yields " dB".
  double number = 0;
  const auto [rest, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() ? std::string(rest, text.data() + text.size()) : std::string();
}

// A limit as text: the plug-in's own, or the number and unit where the text is not a
// number ("-inf dB" for the lowest Sub).
std::string limitText(double value, const std::string& text, const std::string& unit) {
  double number = 0;
  const auto [rest, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // With a minimum of -60, the text "-inf dB" and the unit " dB", this gives "-60 dB (-inf dB)".
  // The unit has to come from the caller.
  if (ec == std::errc() && !std::isfinite(number)) {
    char plain[64];
    std::snprintf(plain, sizeof plain, "%g", value);
    return plain + unit + " (" + text + ")";
  }
  return text;
}

}  // namespace

std::vector<ParamKey> parameterKeys(const host::PluginInstance& plugin) {
  const uint32_t count = plugin.paramCount();
  std::vector<std::string> names = stateKeys(plugin, count);
  std::vector<ParamKey> keys;
  for (uint32_t i = 0; i < count; ++i) {
    ParamKey key;
    // When the plug-in gives no info the entry stays, zeroed, so that indexes still match the
    // parameter order and names.
    if (const auto info = plugin.paramInfo(i)) key.info = *info;
    // All or nothing: a list of any other length could pair names with the wrong parameters, so
    // every key then comes from its display name.
    if (names.size() == count) {
      key.key = names[i];
    } else {
      key.key = foldName(field(key.info.name));
    }
    const clap_id id = key.info.id;
    key.minText = plugin.valueText(id, key.info.min_value).value_or("");
    key.maxText = plugin.valueText(id, key.info.max_value).value_or("");
    key.defaultText = plugin.valueText(id, key.info.default_value).value_or("");
    const double span = key.info.max_value - key.info.min_value;
    // Only short stepped ranges are spelled out, at most 32 texts. With a wider or infinite span
    // steps stays empty, and the parameter is shown as a range.
    if ((key.info.flags & CLAP_PARAM_IS_STEPPED) && std::isfinite(span) && span >= 0 && span < 32)
      for (double v = std::ceil(key.info.min_value); v <= key.info.max_value; v += 1)
        key.steps.push_back(plugin.valueText(id, v).value_or(""));
    keys.push_back(std::move(key));
  }
  return keys;
}

std::string keyListing(const std::vector<ParamKey>& keys, const std::string& indent) {
  std::string text;
  for (const ParamKey& key : keys) {
    std::string range;
    if (!key.steps.empty()) {
      for (size_t i = 0; i < key.steps.size(); ++i)
        range += (i == 0 ? "" : i + 1 == key.steps.size() ? " or " : ", ") + key.steps[i];
    } else {
      // Both limits take the unit from the maximum's text, since the minimum's may not be an
      // ordinary number.
      const std::string unit = unitOf(key.maxText);
      range = limitText(key.info.min_value, key.minText, unit) + " to " +
              limitText(key.info.max_value, key.maxText, unit);
    }
    char line[512];
    std::snprintf(line, sizeof line, "%s%-14s %s: %s, default %s\n", indent.c_str(), key.key.c_str(),
                  field(key.info.name).c_str(), range.c_str(), key.defaultText.c_str());
    text += line;
  }
  return text;
}

const ParamKey* findKey(const std::vector<ParamKey>& keys, const std::string& typed, std::string& error) {
  // Both lists run parallel to keys, so an index into either is an index into keys.
  std::vector<std::string> names, displayNames;
  for (const ParamKey& key : keys) {
    names.push_back(key.key);
    displayNames.push_back(field(key.info.name));
  }
  int found = matchName(typed, names);
  // Display names are tried only when no key matched (-1). An ambiguous match (-2) is kept, so
  // that the message below can offer the alternatives.
  if (found == -1) found = matchName(typed, displayNames);
  if (found >= 0) return &keys[static_cast<size_t>(found)];
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  const std::vector<std::string> near = nearestNames(typed, names);
  error = "unknown key \"" + typed + "\"";
  if (found == -2)
    error = "\"" + typed + "\" could be " + quotedAlternatives(near.empty() ? names : near);
  else if (!near.empty())
    error += "; did you mean " + quotedAlternatives(near) + "?";
  error += " (the keys: " + list + ")";
  return nullptr;
}

std::optional<ParamSetting> readSetting(const host::PluginInstance& plugin, const std::vector<ParamKey>& keys,
                                        const std::string& setting, std::string& error) {
  const size_t equals = setting.find('=');
  if (equals == std::string::npos) {
    error = "expected key=value, got \"" + setting + "\"";
    return std::nullopt;
  }
  const std::string typedKey = setting.substr(0, equals), text = setting.substr(equals + 1);
  ParamSetting result;
  // findKey has already written the error when this is null.
  result.key = findKey(keys, typedKey, error);
  if (!result.key) return std::nullopt;
  const ParamKey& key = *result.key;
  // A plain number as it stands, or the plug-in's reading of a value text.
  double number = 0;
  // The whole text must be a number to be used as it stands. "120" is; "120 Hz" stops at the space
  // and goes to the plug-in.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  std::optional<double> value;
  if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(number))
    value = number;
  else
    value = plugin.textValue(key.info.id, text);
  if (!value || !std::isfinite(*value)) {
    std::string texts;
    if (!key.steps.empty())
      for (const std::string& step : key.steps) texts += (texts.empty() ? "" : ", ") + step;
    error = key.key + ": cannot read the value \"" + text + "\" (" +
            (texts.empty() ? "a number from " + key.minText + " to " + key.maxText : "one of " + texts) + ")";
    return std::nullopt;
  }
  // The plug-in clamps what it reads: say so when the typed number was outside.
  const std::optional<double> typed = typedNumber(text, key);
  const double low = key.info.min_value, high = key.info.max_value;
  result.value = std::clamp(*value, low, high);
  if (typed && (*typed > high || *typed < low)) {
    const std::string unit = unitOf(key.maxText);
    char shown[64];
    std::snprintf(shown, sizeof shown, "%g", *typed);
    const bool above = *typed > high;
    const std::string limit = above ? limitText(high, key.maxText, unit) : limitText(low, key.minText, unit);
    // Set to the limit itself, so value and warning agree. With a range of 20 to 200 Hz, "0.3 kHz"
    // is typed as 300, value becomes 200, and the warning says 300 Hz is above 200 Hz.
    result.value = above ? high : low;
    result.warning =
        key.key + "=" + shown + unit + " is " + (above ? "above " : "below ") + limit + "; using " + limit;
  }
  return result;
}

std::string changedSettings(const host::PluginInstance& plugin, const std::vector<ParamKey>& keys) {
  std::string text;
  for (const ParamKey& key : keys) {
    const auto value = plugin.paramValue(key.info.id);
    // An exact comparison: any difference from the default counts as changed, however small.
    // Parameters whose value cannot be read are left out.
    if (!value || *value == key.info.default_value) continue;
    text += (text.empty() ? "" : ", ") + key.key + "=" + plugin.valueText(key.info.id, *value).value_or("?");
  }
  return text;
}

std::string presetNameOf(const host::PluginInstance& plugin) {
  const std::string state = plugin.saveState().value_or("");
  // The leading line break ties the match to the start of a line, so the same words inside another
  // value do not count.
  const std::string entry = "\ntext.kit.preset=";
  const size_t at = state.rfind(entry);
  if (at == std::string::npos) return {};
  const size_t start = at + entry.size();
  return state.substr(start, state.find('\n', start) - start);
}

}  // namespace kit::dunlo
