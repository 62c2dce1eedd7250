#include "kit/state/StateText.h"

#include <charconv>
#include <system_error>

#include "kit/param/Param.h"

namespace kit {

std::string formatStateNumber(double value) {
  // std::to_chars with a precision behaves as printf in the "C" locale, never the
  // process locale (a host may have set one with a decimal comma).
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  return std::string(buffer, result.ptr);
}

std::optional<double> parseStateNumber(std::string_view text) {
  double value = 0.0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ec != std::errc{}) return std::nullopt;
  return value;
}

namespace {

void appendLine(std::string& out, std::string_view key, std::string_view value) {
  out.append(key);
  out.push_back('=');
  out.append(value);
  out.push_back('\n');
}

}  // namespace

std::string writeStateText(const ParamSet& params, const std::vector<StateNumber>& numbers,
                           const std::vector<StateString>& strings) {
  std::string out;
  out.reserve(32 * (params.count() + numbers.size() + strings.size()) + 16);
  out.append(kStateHeader);
  out.push_back('\n');
  for (std::size_t i = 0; i < params.count(); ++i)
    appendLine(out, params.table()[i].key, formatStateNumber(params.value(i)));
  for (const StateNumber& number : numbers) appendLine(out, number.key, formatStateNumber(number.value));
  for (const StateString& string : strings) {
    out.append(kStateTextPrefix);
    appendLine(out, string.key, string.value);
  }
  return out;
}

bool readStateText(std::string_view text, ParamSet& params, std::vector<StateNumber>& numbers,
                   std::vector<StateString>* strings) {
  if (!hasStateHeader(text)) return false;
  numbers.clear();
  std::vector<bool> named(params.count(), false);
  forEachStateLine(text, [&](std::string_view key, std::string_view value) {
    if (key.size() >= kStateTextPrefix.size() && key.substr(0, kStateTextPrefix.size()) == kStateTextPrefix) {
      if (strings) strings->push_back({std::string(key.substr(kStateTextPrefix.size())), std::string(value)});
      return;
    }
    const std::optional<double> number = parseStateNumber(value);
    for (std::size_t i = 0; i < params.count(); ++i) {
      if (params.table()[i].key != key) continue;
      named[i] = true;
      // The set refuses not-a-number (the parameter keeps its value) and clamps
      // infinities to the range's ends.
      if (number) params.setAt(i, *number);
      return;
    }
    if (number) numbers.push_back({std::string(key), *number});
  });
  // A parameter the text does not name takes its absent value; NaN, the usual one, is
  // refused by the set, so the parameter keeps its value.
  for (std::size_t i = 0; i < params.count(); ++i)
    if (!named[i]) params.setAt(i, params.table()[i].absent);
  return true;
}

std::string escapeStateValue(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out.push_back(c);
    }
  }
  return out;
}

std::string unescapeStateValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out.push_back(text[i] == 'n' ? '\n' : text[i]);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace kit
