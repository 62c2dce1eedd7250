// Preset names become file stems that stay inside the preset folder on every platform.
#include <gtest/gtest.h>

#include <string>

#include "kit/state/PresetName.h"

namespace kit {
namespace {

TEST(PresetName, SanitisesToASafePortableStem) {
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
       "Gre"},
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
  for (const std::string& name : {std::string("a\nb"), std::string("a\rb"), std::string("\t"),
                                  std::string("x\x7f"), std::string("\0", 1)})
    EXPECT_TRUE(hasControlByte(name));
}

}  // namespace
}  // namespace kit
