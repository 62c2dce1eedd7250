#pragma once
// Screenshots of the capture tool read back for pixel probes: the KIT_SHOT variables a
// test clears around itself, and PNG files decoded to RGBA (tests/PngFile.h).
#include <cstdlib>

#include "tests/PngFile.h"

inline const char* const shotVariables[] = {
    "KIT_SHOT",      "KIT_SHOT_FRAMES",  "KIT_SHOT_LOGO",    "KIT_SHOT_MENU",   "KIT_SHOT_HELP",
    "KIT_SHOT_EDIT", "KIT_SHOT_BROWSER", "KIT_SHOT_RESIZED", "KIT_SHOT_LAYOUT", "KIT_SHOT_DROP"};

using kit::test::loadPng;
using kit::test::Png;

inline void unsetShotVariables() {
  for (const char* name : shotVariables) unsetenv(name);
}
