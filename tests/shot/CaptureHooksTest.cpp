/*
 * Drives kit::shot::Capture with made-up frames and events, without a window, and records which
 * screenshots it asks for. recording() builds a Capture whose callback appends to shots; draw()
 * plays one frame by advancing the counter, storing it in frame and calling afterFrame(), which
 * may run that callback. The screenshot tests set their variables before building the Capture,
 * then compare shots with the exact paths and frame numbers, order included.
 */
#include "kit/shot/Capture.h"
#include "tests/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using kit::shot::Capture;
using kit::shot::FrameFacts;

namespace {
// SetUp() clears just these names, so a variable a test sets has to be listed here or it leaks
// into later tests.
const char* const variables[] = {"KIT_SHOT",        "KIT_SHOT_FRAMES", "KIT_SHOT_LOGO",    "KIT_SHOT_MENU",
                                 "KIT_SHOT_HELP",   "KIT_SHOT_EDIT",   "KIT_SHOT_BROWSER", "KIT_SHOT_RESIZED",
                                 "KIT_SHOT_LAYOUT", "KIT_SHOT_DROP"};

struct Shot {
  std::string path;
  uint32_t frame;
  bool operator==(const Shot&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Shot's namespace;
// failures then print as path@frame.
void PrintTo(const Shot& shot, std::ostream* os) { *os << shot.path << "@" << shot.frame; }

class CaptureHooks : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : variables) unsetenv(name);
  }
  void TearDown() override { SetUp(); }

  // A capture whose screenshots are recorded with the frame they were taken on.
  Capture recording() {
    // The lambda holds the fixture's this, so every Capture made here shares one shots list and
    // one frame counter.
    return Capture([this](const char* path, int w, int h) {
      EXPECT_EQ(w, 880);
      EXPECT_EQ(h, 600);
      shots.push_back({path, frame.frameCount});
    });
  }

  void draw(Capture& capture, FrameFacts facts = {}) {
    facts.frameCount = ++frame.frameCount;
    facts.nativeWidth = 880;
    facts.nativeHeight = 600;
    // Stored before afterFrame() because the callback reads frame.frameCount; the other way round,
    // shots would carry the previous frame's facts.
    frame = facts;
    capture.afterFrame(facts);
  }

  FrameFacts frame;
  std::vector<Shot> shots;
};
}  // namespace

TEST_F(CaptureHooks, NothingIsCapturedWithoutTheVariables) {
  Capture capture = recording();
  EXPECT_FALSE(capture.framesOn());
  capture.sizeChanged();
  capture.layoutRebuilt();
  capture.fileDropped();
  for (int i = 0; i < 100; ++i)
    draw(capture, {.menuOpen = true, .helpOn = true, .editing = true, .browserOpen = true});
  EXPECT_TRUE(shots.empty());
}

TEST_F(CaptureHooks, TheSettledEditorIsCapturedOnItsSeventyFifthFrame) {
  setenv("KIT_SHOT", "/tmp/settled.png", 1);
  Capture capture = recording();
  for (int i = 0; i < 200; ++i) draw(capture);
  EXPECT_EQ(shots, (std::vector<Shot>{{"/tmp/settled.png", 75}}));
}

TEST_F(CaptureHooks, StatesAreCapturedOnTheirSecondFrameAndAgainOnlyAfterClosing) {
  struct Case {
    const char* variable;
    bool FrameFacts::*state;
  };
  for (const Case c :
       {Case{"KIT_SHOT_MENU", &FrameFacts::menuOpen}, Case{"KIT_SHOT_HELP", &FrameFacts::helpOn},
        Case{"KIT_SHOT_EDIT", &FrameFacts::editing}, Case{"KIT_SHOT_BROWSER", &FrameFacts::browserOpen}}) {
    // Each case starts afresh: the previous variable is unset, and the frame count restarts so
    // that the expected 4 and 10 hold for all four states.
    SetUp();
    shots.clear();
    frame = {};
    setenv(c.variable, "/tmp/state.png", 1);
    Capture capture = recording();
    // Frames 1-2 closed, 3-7 open, 8 closed, 9-10 open, 11 closed, 12 open.
    const bool open[] = {false, false, true, true, true, true, true, false, true, true, false, true};
    for (const bool on : open) {
      FrameFacts facts;
      facts.*c.state = on;
      draw(capture, facts);
    }
    // Opening on frame 3 gives a shot on 4, and frames 5-7 add none. Closing on 8 re-arms it, so 9
    // leads to 10. Frame 12 is only the first of its opening, so nothing follows.
    EXPECT_EQ(shots, (std::vector<Shot>{{"/tmp/state.png", 4}, {"/tmp/state.png", 10}})) << c.variable;
  }
}

TEST_F(CaptureHooks, OneShotsFireOnTheFramesAfterTheirEventAndAgainWhenRetriggered) {
  setenv("KIT_SHOT_RESIZED", "/tmp/resized.png", 1);
  setenv("KIT_SHOT_LAYOUT", "/tmp/layout.png", 1);
  setenv("KIT_SHOT_DROP", "/tmp/drop.png", 1);
  Capture capture = recording();
  for (int i = 0; i < 5; ++i) draw(capture);
  capture.sizeChanged();
  capture.layoutRebuilt();
  draw(capture);  // frame 6: first after both
  for (int i = 0; i < 50; ++i) draw(capture);
  capture.fileDropped();
  capture.sizeChanged();
  draw(capture);  // frame 57
  draw(capture);
  // The layout is taken twice per rebuild, on the first and fortieth frames after it: 6 and 45. On
  // frame 57 the resize comes before the drop although fileDropped() was called first, so the
  // order within a frame is Capture's own. Frame 58 adds nothing.
  const std::vector<Shot> want = {
      {"/tmp/resized.png", 6},  {"/tmp/layout.png", 6}, {"/tmp/layout.png", 45},
      {"/tmp/resized.png", 57}, {"/tmp/drop.png", 57},
  };
  EXPECT_EQ(shots, want);
}

TEST_F(CaptureHooks, FrameSequencesAreDecidedAtConstructionAndNumberedFromOne) {
  Capture before = recording();
  setenv("KIT_SHOT_FRAMES", "/tmp/seq", 1);
  EXPECT_FALSE(before.framesOn()) << "read once, when the window is made";
  Capture capture = recording();
  EXPECT_TRUE(capture.framesOn());
  for (int i = 0; i < 3; ++i) draw(capture);
  const std::vector<Shot> want = {
      {"/tmp/seq/frame-00001.png", 1}, {"/tmp/seq/frame-00002.png", 2}, {"/tmp/seq/frame-00003.png", 3}};
  EXPECT_EQ(shots, want);
}

TEST_F(CaptureHooks, ReportGivesTheBusiestSecondWhenTheSettledShotIsWanted) {
  Capture capture = recording();
  // 3 frames in [1.0, 2.0), then 2 in [2.5, 3.5).
  for (const double t : {0.2, 1.0, 1.4, 1.99, 2.5, 2.6}) capture.countFrame(t);
  // The largest count is kept, not the latest: 1.0, 1.4 and 1.99 make 3, and the later pair does
  // not replace it.
  EXPECT_EQ(capture.busiestSecond(), 3);

  testing::internal::CaptureStdout();
  capture.report(2, 0.00425);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // Set after the Capture was built, and the report still appears: report() goes by the variable's
  // value when called, unlike framesOn().
  setenv("KIT_SHOT", "/tmp/settled.png", 1);
  testing::internal::CaptureStdout();
  capture.report(2, 0.00425);
  const std::string want = "   frames: 3 in the busiest second, a frame every 2 tick(s), 4.25 ms each\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), want);

  // The same line under a decimal-comma locale.
  const kittest::DecimalCommaLocale comma;
  // GTEST_SKIP returns from the test here, after the checks above have already run. Under such a
  // locale, printf-style formatting would write 4,25 instead of 4.25.
  if (!comma.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
  testing::internal::CaptureStdout();
  capture.report(2, 0.00425);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
}
