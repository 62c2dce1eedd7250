// Text crosses into Windows' wide interfaces through these two conversions.
#include "kit/plugin/Utf16_win32.h"

#include <gtest/gtest.h>

namespace {

struct Sample {
  const char* utf8;
  const wchar_t* utf16;
};

TEST(Utf16, RoundTripsAsciiAccentsAndAstralCharacters) {
  const Sample samples[] = {
      {"", L""},
      {"Warm Sub", L"Warm Sub"},
      {"Bass\xC3\xA4 \xC3\x9F", L"Bass\u00E4 \u00DF"},  // two-byte sequences
      {"\xE4\xBD\x8E\xE9\x9F\xB3", L"\u4F4E\u97F3"},    // three-byte sequences
      {"\xF0\x9F\x8E\xB8 x", L"\xD83C\xDFB8 x"},        // surrogate pair
      {"C:\\Users\\J\xC3\xB6rg\\AppData", L"C:\\Users\\J\u00F6rg\\AppData"},
  };
  for (const Sample& s : samples) {
    EXPECT_EQ(kit::utf8ToWide(s.utf8), std::wstring(s.utf16)) << s.utf8;
    EXPECT_EQ(kit::wideToUtf8(s.utf16), std::string(s.utf8)) << s.utf8;
  }
}

TEST(Utf16, KeepsEmbeddedZerosAndReplacesMalformedInput) {
  const std::string withZero("a\0b", 3);
  EXPECT_EQ(kit::utf8ToWide(withZero), std::wstring(L"a\0b", 3));

  EXPECT_EQ(kit::utf8ToWide("a\xFF"
                            "b"),
            L"a\uFFFDb");                           // byte never valid in UTF-8
  EXPECT_EQ(kit::utf8ToWide("a\xC3"), L"a\uFFFD");  // truncated sequence
  EXPECT_EQ(kit::wideToUtf8(L"a\xD800"
                            L"b"),
            "a\xEF\xBF\xBD"
            "b");  // lone surrogate
}

}  // namespace
