// The limits of a uri-list read from another program (the XDND tests cover the entries
// one by one through a real drag).
#include <gtest/gtest.h>

#include <string>

#include "kit/ui/desktop/UriList.h"

namespace kit::ui {
namespace {

std::string listOf(size_t files) {
  std::string list;
  for (size_t i = 0; i < files; ++i) list += "file:///tmp/f" + std::to_string(i) + ".wav\r\n";
  return list;
}

TEST(UriList, AtMost1024FilesAnd1MiB) {
  EXPECT_EQ(filePathsOfUriList(listOf(1024)).size(), 1024u);
  EXPECT_TRUE(filePathsOfUriList(listOf(1025)).empty());
  // Skipped entries do not count; bytes do.
  EXPECT_EQ(filePathsOfUriList(listOf(1024) + "http://example.com/x\n").size(), 1024u);
  const std::string padded = "file:///tmp/a.wav\n#" + std::string(kMaxUriListBytes, 'x');
  EXPECT_TRUE(filePathsOfUriList(padded).empty());
}

TEST(UriList, SchemeAndHostIgnoreCaseAndOnlyFullEscapesDecode) {
  struct Case {
    const char* uri;
    const char* path;  // "" when skipped
  };
  const Case cases[] = {
      {"FILE://LocalHost/tmp/a.wav", "/tmp/a.wav"},
      {"file:///tmp/%41%7e", "/tmp/A~"},
      {"file:/tmp/a.wav", ""},  // no authority
      {"file://", ""},
      {"file:///tmp/a%2", ""},
      {"file:///tmp/a%", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(filePathOfUri(c.uri), c.path) << c.uri;
}

}  // namespace
}  // namespace kit::ui
