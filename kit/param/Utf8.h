#pragma once
// UTF-8 text: reading one character strictly, and cutting text to a byte budget without
// splitting a character.
#include <cstddef>
#include <string_view>

namespace kit {

// The length (1 to 4) of the well-formed UTF-8 character at the start of text, or 0 when
// there is none: empty text, a stray continuation byte, a cut sequence, an overlong form,
// a surrogate or a value beyond U+10FFFF. The character's value goes to codePoint.
inline size_t utf8Character(std::string_view text, char32_t& codePoint) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  char32_t value = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1FU, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0FU, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07U, lowest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3FU);
  }
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

// The longest prefix of text that has at most maxBytes bytes and does not end inside a
// multi-byte sequence.
inline std::string_view utf8Prefix(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Copies a terminated prefix of text into a buffer of capacity bytes (capacity >= 1).
inline void copyTerminated(char* buffer, size_t capacity, std::string_view text) {
  const std::string_view cut = utf8Prefix(text, capacity - 1);
  for (size_t i = 0; i < cut.size(); ++i) buffer[i] = cut[i];
  buffer[cut.size()] = '\0';
}

}  // namespace kit
