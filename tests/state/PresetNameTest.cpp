// Preset names become file stems that stay inside the preset folder on every platform.
#include <gtest/gtest.h>

#include <string>

#include "kit/state/PresetName.h"

namespace kit {
namespace {

// Feeds names through sanitizePresetName and hasControlByte and compares exact bytes. The table
// covers path characters, reserved device names, broken UTF-8 and the length limit; each resulting
// stem is then cleaned again to show it no longer changes. An empty stem means the name cannot be
// used.
TEST(PresetName, SanitisesToASafePortableStem) {
  // The length cut respects whole characters: 126 letters plus a two-byte one fill 128 bytes and
  // fit, while after 127 letters the same character would end at 129 and is dropped whole.
  // Trimming follows the cut, as the last case shows. Device names are matched without case on the
  // part before the first dot, so "Nul.txt" is refused but "COM10" stays.
  const struct {
    std::string name;
    std::string stem;
  } cases[] = {
      {"Warm Sub", "Warm Sub"},
      {"My Bass.", "My Bass"},
      {"../Sub/Low", "SubLow"},
      {"a<b>c", "abc"},
      {"...", ""},
      {"???", ""},
      {"..", ""},
      {".", ""},
      {"", ""},
      {"  . Lead .  ", "Lead"},
      {"Warm/Sub?", "WarmSub"},
      {"C:\\Windows\\x", "CWindowsx"},
      {"a:b\"c|d*e", "abcde"},
      {std::string("tab\there\nline\x7f", 15), "tabhereline"},
      {"Gr\xc3\xb6\xc3\x9f"
       "e",
       "Gr\xc3\xb6\xc3\x9f"
       "e"},
      {"B\xc3\xa4sse warm", "B\xc3\xa4sse warm"},
      {"\xe4\xbd\x8e\xe9\x9f\xb3", "\xe4\xbd\x8e\xe9\x9f\xb3"},  // two CJK letters
      {"\xf0\x9f\x8e\xb8 Riff", "\xf0\x9f\x8e\xb8 Riff"},        // a symbol beyond the BMP
      {"a\xff"
       "b\xc3(c\x80"
       "d",
       "ab(cd"},  // stray and cut sequences
      {"a\xc0\xaf"
       "b\xed\xa0\x80"
       "c",
       "abc"},  // overlong slash, a surrogate
      {"a\xc2\x85"
       "b\xc2\xa0"
       "c",
       "ab\xc2\xa0"
       "c"},                                                        // C1 control NEL dropped, NBSP kept
      {std::string(127, 'a') + "\xc3\xa4", std::string(127, 'a')},  // no half character at the cut
      {std::string(126, 'a') + "\xc3\xa4x", std::string(126, 'a') + "\xc3\xa4"},
      {"/etc/passwd", "etcpasswd"},
      {"..\\..\\x", "x"},
      {"CON", ""},
      {"con", ""},
      {"Nul.txt", ""},
      {"COM1", ""},
      {"lpt9.anything", ""},
      {"AUX .x", ""},
      {"CONSOLE", "CONSOLE"},
      {"COM", "COM"},
      {"COM10", "COM10"},
      {"My CON", "My CON"},
      {std::string(300, 'a'), std::string(kMaxPresetStemBytes, 'a')},
      {std::string(kMaxPresetStemBytes - 1, 'a') + " .b", std::string(kMaxPresetStemBytes - 1, 'a')},
  };
  for (const auto& c : cases) {
    const std::string stem = sanitizePresetName(c.name);
    EXPECT_EQ(stem, c.stem) << c.name;
    EXPECT_EQ(sanitizePresetName(stem), stem) << "a stem is its own stem: " << c.name;
  }
}

TEST(PresetName, FindsControlBytes) {
  EXPECT_FALSE(hasControlByte("Warm Sub ~"));
  EXPECT_FALSE(
      hasControlByte("Gr\xc3\xb6\xc3\x9f"
                     "e"));
  // The explicit length is needed for the null byte; without it the string would be empty.
  for (const std::string& name : {std::string("a\nb"), std::string("a\rb"), std::string("\t"),
                                  std::string("x\x7f"), std::string("\0", 1)})
    EXPECT_TRUE(hasControlByte(name));
}

}  // namespace
}  // namespace kit
