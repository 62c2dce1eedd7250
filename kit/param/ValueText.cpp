#include "kit/param/ValueText.h"

#include <charconv>
#include <cmath>

#include "kit/param/Utf8.h"

namespace kit {

namespace {

// A value text under construction; longer texts are cut.
class Text {
public:
  Text& operator<<(std::string_view part) {
    for (char c : part)
      if (size_ < sizeof buffer_) buffer_[size_++] = c;
    return *this;
  }
  std::string_view view() const { return {buffer_, size_}; }

private:
  char buffer_[64];
  size_t size_ = 0;
};

// Fixed-point text of v with the given decimals; never "-0". Huge values switch to
// scientific notation so that the whole value text stays within its byte limit.
Text& fixed(Text& out, double v, int decimals, bool plusSign = false) {
  char buffer[400];  // the longest double in fixed notation with 2 decimals fits
  std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc{} || r.ptr - buffer > 20)
    r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 3);
  std::string_view number(buffer, r.ec == std::errc{} ? static_cast<size_t>(r.ptr - buffer) : 0);
  if (!number.empty() && number[0] == '-' && number.find_first_not_of("-0.") == std::string_view::npos)
    number.remove_prefix(1);  // a negative value that rounds to zero shows as zero
  if (plusSign && !number.empty() && number[0] != '-') out << "+";
  return out << number;
}

// Whether v, shown with one decimal, reads as the minimum: a value a hair above a
// silent minimum shows as silence too, so that its text reads back to what it shows.
bool showsAsMinimum(double v, double min) {
  if (v <= min) return true;
  Text shown, minimum;
  fixed(shown, v, 1);
  fixed(minimum, min, 1);
  return shown.view() == minimum.view();
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// White space dropped wherever it stands, ASCII upper case folded to lower case.
std::string normalize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (isSpace(c)) continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

struct Number {
  double value;
  size_t length;  // bytes of text the number took
};

// The longest leading decimal number: optional sign, digits with an optional "."
// fraction, optional exponent, or the words for infinity. Out-of-range exponents give
// infinity or zero. Not-a-number and hexadecimal are not numbers here.
std::optional<Number> readNumber(std::string_view text) {
  size_t start = 0;
  if (!text.empty() && text[0] == '+') {
    start = 1;
    if (text.size() > 1 && text[1] == '-') return std::nullopt;  // "+-5"
  }
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::invalid_argument) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    const std::string_view digits(first, static_cast<size_t>(end - first));
    const size_t e = digits.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    const double magnitude = tiny ? 0.0 : HUGE_VAL;
    value = *first == '-' ? -magnitude : magnitude;
  }
  if (std::isnan(value)) return std::nullopt;
  return Number{value, static_cast<size_t>(end - text.data())};
}

}  // namespace

double clampValue(const Param& param, double value) { return param.clampValue(value); }

std::string formatValue(const Param& param, double value) {
  double v = param.clampValue(value);
  if (std::isnan(v)) v = param.min;
  Text text;
  switch (param.unit) {
  case Unit::decibels:
    if (param.infAtMin && showsAsMinimum(v, param.min))
      text << "-inf dB";
    else if (std::fabs(v) < 0.05)
      text << "0.0 dB";
    else
      fixed(text, v, 1, true) << " dB";
    break;
  case Unit::percent: fixed(text, v, 0) << " %"; break;
  case Unit::hertz:
    if (std::round(v) < 1000.0)
      fixed(text, v, 0) << " Hz";
    else
      fixed(text, v / 1000.0, 2) << " kHz";
    break;
  case Unit::milliseconds:
    if (std::round(v) < 1000.0)
      fixed(text, v, 0) << " ms";
    else
      fixed(text, v / 1000.0, 2) << " s";
    break;
  case Unit::pan: {
    // Centre whenever the side's figure shows 0 (0.5 prints as 0): "R0" would read as C.
    Text side;
    fixed(side, std::fabs(v), 0);
    if (side.view() == "0")
      text << "C";
    else
      text << (v < 0.0 ? "L" : "R") << side.view();
    break;
  }
  case Unit::toggle: text << (v > 0.5 ? "On" : "Off"); break;
  case Unit::choice:
    if (v >= 0.0 && v < static_cast<double>(param.labels.size()))
      text << param.labels[static_cast<size_t>(v)];
    else
      fixed(text, v, 0);
    break;
  case Unit::number:
  default: fixed(text, v, 2); break;
  }
  return std::string(utf8Prefix(text.view(), maxValueTextBytes));
}

std::optional<double> parseValue(const Param& param, std::string_view input) {
  const std::string text = normalize(input);
  if (text.empty()) return std::nullopt;
  auto result = [&](double v) -> std::optional<double> {
    v = param.clampValue(v);
    if (std::isnan(v)) return std::nullopt;
    return v;
  };

  if (param.unit == Unit::toggle) {
    if (text == "on" || text == "1") return result(1.0);
    if (text == "off" || text == "0") return result(0.0);
    return std::nullopt;
  }
  if (param.unit == Unit::choice) {
    for (size_t i = 0; i < param.labels.size(); ++i)
      if (normalize(param.labels[i]) == text) return result(static_cast<double>(i));
  }
  if (param.unit == Unit::decibels && text.size() >= 4 && text.compare(0, 4, "-inf") == 0)
    return result(param.min);
  if (param.unit == Unit::pan) {
    if (text == "c") return result(0.0);
    if (text[0] == 'l' || text[0] == 'r') {
      const auto number = readNumber(std::string_view(text).substr(1));
      if (!number) return std::nullopt;
      return result(text[0] == 'l' ? -number->value : number->value);
    }
  }

  const auto number = readNumber(text);
  if (!number) return std::nullopt;
  double v = number->value;
  const std::string_view suffix = std::string_view(text).substr(number->length);
  if (param.unit == Unit::hertz && !suffix.empty() && suffix[0] == 'k') v *= 1000.0;
  if (param.unit == Unit::milliseconds && !suffix.empty() && suffix[0] == 's') v *= 1000.0;
  return result(v);
}

}  // namespace kit
