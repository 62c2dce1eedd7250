#pragma once
// Fixture for tests that draw: a current GL 3.3 context with a NanoVG context.
#include "OffscreenGl.h"

#include <gtest/gtest.h>

#include <memory>

class GlTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no X server: DISPLAY is not set";
    gl = std::make_unique<OffscreenGl>();
    ASSERT_TRUE(gl->ok()) << "no GL 3.3 core context on DISPLAY";
    ASSERT_NE(gl->vg(), nullptr) << "createVg failed";
    vg = gl->vg();
  }

  std::unique_ptr<OffscreenGl> gl;
  NVGcontext* vg = nullptr;
};
