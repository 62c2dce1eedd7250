#pragma once
// Cutting UTF-8 text to a byte budget without splitting a character.
#include <cstddef>
#include <string_view>

namespace kit {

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
