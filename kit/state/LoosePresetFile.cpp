/*
 * Turns a path from outside the preset folder into a named preset. The name is worked out first,
 * from the path alone, and the disk is touched only when that name is acceptable. The full read
 * and the quick check share this naming step, and both leave size and header rules to the
 * state-file functions.
 */
#include "kit/state/LoosePresetFile.h"

#include <algorithm>

#include "kit/state/PresetFiles.h"
#include "kit/state/PresetName.h"
#include "kit/state/StateText.h"

namespace kit {
namespace {

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, at most
// U+10FFFF.
bool isUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, so leaving them out here means two-byte
    // results need no range test below.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0 and fails as overlong; ED A0 80 decodes to U+D800 and fails as a
    // surrogate.
    if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
        (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string loosePresetName(const std::filesystem::path& path) {
  try {
    // The desktop's dialogs offer "*.txt" in any letter case: "BASS.TXT" is a preset file too.
    const std::u8string extension = path.extension().u8string();
    // The size test comes first because std::equal reads as many characters of "txt" as the
    // extension has after its dot.
    if (extension.size() != 4 || extension[0] != u8'.' ||
        !std::equal(extension.begin() + 1, extension.end(), u8"txt",
                    [](char8_t a, char8_t b) { return (a >= u8'A' && a <= u8'Z' ? a + 32 : a) == b; }))
      return {};
    const std::u8string stem = path.stem().u8string();
    std::string name(stem.begin(), stem.end());
    if (name.empty() || hasControlByte(name) || !isUtf8(name)) return {};
    return name;
  } catch (...) {  // a Windows path that does not convert
    return {};
  }
}

LoosePresetFile readLoosePresetFile(const std::filesystem::path& path) {
  LoosePresetFile file;
  file.name = loosePresetName(path);
  if (file.name.empty()) {
    file.error = PresetFileError::badName;
    return file;
  }
  // The text stays empty whenever the read reports an error.
  PresetFile read = readStateFile(path);
  file.text = std::move(read.text);
  file.error = read.error;
  return file;
}

bool looksLikePresetFile(const std::filesystem::path& path) {
  return !loosePresetName(path).empty() && checkStateFile(path) == PresetFileError::none;
}

}  // namespace kit
