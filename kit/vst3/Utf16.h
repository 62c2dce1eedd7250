#pragma once
// UTF-8 and UTF-16 for the VST3 strings (String128 and the host's text). Invalid UTF-8
// bytes become U+FFFD; unpaired surrogates read as U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit::vst3 {

namespace utf {

// The code point at text[i], advancing i past it.
inline char32_t decodeUtf8(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp;
}

inline void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace utf

// Copies text into a terminated UTF-16 buffer of capacity units (capacity >= 1), cut
// before a code point that would not fit whole (a surrogate pair is never split).
inline void copyUtf16(char16_t* buffer, size_t capacity, std::string_view text) {
  size_t used = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = utf::decodeUtf8(text, i);
    const size_t units = cp >= 0x10000 ? 2 : 1;
    if (used + units > capacity - 1) break;
    if (units == 2) {
      buffer[used++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      buffer[used++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      buffer[used++] = static_cast<char16_t>(cp);
    }
  }
  buffer[used] = u'\0';
}

// UTF-8 of a terminated UTF-16 text, reading at most maxUnits units.
inline std::string toUtf8(const char16_t* text, size_t maxUnits) {
  std::string out;
  for (size_t i = 0; i < maxUnits && text[i] != u'\0'; ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    utf::appendUtf8(out, cp);
  }
  return out;
}

}  // namespace kit::vst3
