// The gui extension's API table on this platform: only the platform's window API
// (KIT_EXPECTED_GUI_API, given by the build), embedded only.
#include "kit/plugin/GuiApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GuiApi, OnlyThePlatformsEmbeddedWindowApi) {
  const std::string platform = KIT_EXPECTED_GUI_API;
  EXPECT_EQ(std::string(kit::guiApi()), platform);
  const struct {
    const char* api;
    bool floating;
    bool supported;
  } cases[] = {
      {platform.c_str(), false, true}, {platform.c_str(), true, false}, {"win32", true, false},
      {"cocoa", false, false},         {"wayland", false, false},       {"", false, false},
      {nullptr, false, false},         {"WIN32", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kit::isGuiApiSupported(c.api, c.floating), c.supported)
        << (c.api ? c.api : "(null)") << (c.floating ? " floating" : " embedded");
  const char* other = platform == "win32" ? "x11" : "win32";
  EXPECT_FALSE(kit::isGuiApiSupported(other, false));
}

}  // namespace
