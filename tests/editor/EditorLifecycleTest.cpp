// Opening and closing the editor in every way a host may: many cycles, in the middle of
// gestures and edits, from the plug-in's destructor, two at once, a parent of another
// depth, hosts without a timer, and an editor whose GL entry points are missing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "kit/shot/Capture.h"
#include "kit/ui/draw/GlLoader.h"
#include "kit/ui/view/View.h"
#include "tests/editor/EditorRig.h"
#include "tools/testplugin/TestPluginEditor.h"

namespace kit::editortest {
namespace {

using testplugin::level;
using testplugin::levelEntryRect;
using testplugin::levelPadRect;

// The colour expected at (200, 280) once the editor has drawn. The test that withholds a GL
// function expects pure black at the same point, so the two must stay different.
constexpr host::Pixel background{18, 17, 16};

TEST(EditorLifecycle, FiftyOpenCloseCyclesLeaveNoWindows) {
  KIT_NEED_DISPLAY();
  EditorRig rig;
  ASSERT_TRUE(rig.parent);
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(rig.open()) << "cycle " << i;
    // Cycles 0, 10, 20, 30 and 40 get 40 ms of the host's loop and the others 1 ms, so the editor
    // is closed both after it has run a while and almost straight after opening.
    rig.run(i % 10 == 0 ? 40 : 1);
    rig.session->close();
    ASSERT_TRUE(rig.parent->children().empty()) << "cycle " << i;
  }
  // The counts must match the cycles exactly: fewer unregistrations would mean that a timer
  // outlived its editor.
  EXPECT_EQ(rig.host.count("timer-support.register_timer"), 50U);
  EXPECT_EQ(rig.host.count("timer-support.unregister_timer"), 50U);
}

TEST(EditorLifecycle, ClosingMidDragClosesTheGesture) {
  KIT_NEED_DISPLAY();
  for (bool byDestructor : {false, true}) {
    auto rig = std::make_unique<EditorRig>();
    ASSERT_TRUE(rig->open());
    rig->run(100);
    rig->input->move(static_cast<int>(levelPadRect.x) + 10, static_cast<int>(levelPadRect.y) + 10);
    rig->input->press();
    rig->run();
    rig->input->move(static_cast<int>(levelPadRect.x) + 60, static_cast<int>(levelPadRect.y) + 10);
    rig->run();
    // Shows that the press reached a widget and the drag is still on. Without it, both ways of
    // closing would pass with no gesture to end.
    ASSERT_NE(rig->window().view().captured(), nullptr);
    Plugin* plugin = rig->plugin;
    if (byDestructor) {
      // The host deletes the plug-in with the editor open: kit::Plugin's destructor
      // closes it after the product's members are gone.
      rig->session->forget();
      // Read just before the delete, so that the one further unregistration can only come from the
      // destructor.
      const size_t unregistered = rig->host.count("timer-support.unregister_timer");
      delete rig->plugin;
      // EditorRig's destructor destroys any plug-in it still points to, so null here prevents a
      // second delete.
      rig->plugin = nullptr;
      EXPECT_EQ(rig->host.count("timer-support.unregister_timer"), unregistered + 1);
      EXPECT_TRUE(rig->parent->children().empty());
    } else {
      rig->session->close();
      // The queue can be read on this path because the plug-in outlives its editor. After the
      // delete above there is no queue left, so that path checks the timer and the windows
      // instead.
      EXPECT_EQ(drainGestures(*plugin), std::make_pair(1, 1)) << "begin and end";
      EXPECT_EQ(plugin->changeDepth, 0U);
    }
    // The button is held in the X server, not in the rig, so it must be let go before the next
    // pass presses it again.
    rig->input->release();
    rig->parent->pump();
  }
}

TEST(EditorLifecycle, ClosingMidEditCommitsNothing) {
  KIT_NEED_DISPLAY();
  EditorRig rig;
  ASSERT_TRUE(rig.open());
  rig.run(100);
  rig.input->click(static_cast<int>(levelEntryRect.x) + 20, static_cast<int>(levelEntryRect.y) + 10);
  rig.input->click(static_cast<int>(levelEntryRect.x) + 20, static_cast<int>(levelEntryRect.y) + 10);
  // The edit must hold the keyboard before anything is typed; a loaded machine is slow.
  for (int waited = 0; waited < 3000 && !(rig.window().view().editing() && rig.parent->focusIsChild());
       waited += 20)
    rig.run(20);
  // The loop above also ends when its 3 s run out, so this tells a started edit from a timeout.
  ASSERT_TRUE(rig.window().view().editing());
  rig.input->type("9");
  rig.run();
  rig.session->close();
  // The level still has its starting value; a committed edit would have made it 9.
  EXPECT_DOUBLE_EQ(rig.plugin->paramValue(level), 50.0);
  EXPECT_NE(rig.parent->focusWindow(), 0UL) << "the focus went back to the host, not to nothing";
}

TEST(EditorLifecycle, TwoEditorsAtOnceDrawEachInItsWindow) {
  KIT_NEED_DISPLAY();
  EditorRig a;
  EditorRig b(0, 450);  // side by side, so that each gets its own clicks
  ASSERT_TRUE(a.open());
  ASSERT_TRUE(b.open());
  // The two editors are stepped in turn, so their drawing interleaves in one process and one
  // thread. A frame drawn into the wrong window would show up in the pixel and frame checks below.
  for (int i = 0; i < 10; ++i) {
    a.session->step();
    b.session->step();
    a.run(10);
    b.run(10);
  }
  EXPECT_GE(a.window().frameCount(), 1U);
  EXPECT_GE(b.window().frameCount(), 1U);
  EXPECT_EQ(a.parent->pixel(200, 280), background);
  EXPECT_EQ(b.parent->pixel(200, 280), background);
  a.input->click(100, 128);  // a's mode toggle only
  a.run();
  // b's loop runs as well, so that a click delivered to it by mistake would be handled before its
  // mode is read.
  b.run();
  EXPECT_DOUBLE_EQ(a.plugin->paramValue(testplugin::mode), 1.0);
  EXPECT_DOUBLE_EQ(b.plugin->paramValue(testplugin::mode), 0.0);
}

TEST(EditorLifecycle, AParentOfAnotherDepthEmbedsAndDraws) {
  KIT_NEED_DISPLAY();
  EditorRig rig(32);
  // With a null parent the rig has made no input object either, so the test has to leave before it
  // touches one of them.
  if (!rig.parent) GTEST_SKIP() << "no 32-bit visual on this server";
  ASSERT_EQ(rig.parent->depth(), 32);
  ASSERT_TRUE(rig.open());
  rig.run(200);
  EXPECT_GE(rig.window().frameCount(), 1U);
  EXPECT_EQ(rig.parent->pixel(200, 280), background);
  rig.input->click(100, 128);
  rig.run();
  EXPECT_DOUBLE_EQ(rig.plugin->paramValue(testplugin::mode), 1.0);
  rig.session->close();
  EXPECT_TRUE(rig.parent->children().empty());
}

TEST(EditorLifecycle, HostsWithoutATimerOrNeverFiringIt) {
  KIT_NEED_DISPLAY();
  {
    EditorRig rig;
    // The plug-in was already initialised in the rig's constructor, so this must at least come
    // before open(), where the editor would register its timer.
    rig.host.offer(host::HostExtension::timerSupport, false);
    ASSERT_TRUE(rig.open());
    rig.run(50);
    EXPECT_EQ(rig.window().tickCount(), 0U);
    rig.session->close();
    EXPECT_EQ(rig.host.count("timer-support.unregister_timer"), 0U);
  }
  {
    EditorRig rig;
    // Here the host accepts the timer but never fires it. Closing must still unregister it once,
    // though no tick ever ran.
    rig.session->timersRun = false;
    ASSERT_TRUE(rig.open());
    rig.run(50);
    rig.session->close();
    EXPECT_EQ(rig.host.count("timer-support.unregister_timer"), 1U);
  }
}

// Fails the lookup of one function and passes the others on, which stands for a driver with an
// incomplete set of entry points.
ui::GlProc withholdOne(const char* name) {
  return std::strcmp(name, "glUniformBlockBinding") == 0 ? nullptr : ui::platformGlLookup(name);
}

TEST(EditorLifecycle, WithoutEveryGlEntryPointTheEditorIsBlackButWorks) {
  KIT_NEED_DISPLAY();
  ui::setGlLookup(&withholdOne);
  EditorRig rig;
  const bool opened = rig.open();
  // Put back before the assertion: a failing ASSERT_TRUE returns from the test at once and would
  // leave the withheld lookup in place for the tests after it.
  ui::setGlLookup(nullptr);
  ASSERT_TRUE(opened);
  rig.run(150);
  EXPECT_FALSE(rig.window().hasVg());
  EXPECT_EQ(rig.parent->pixel(200, 280), (host::Pixel{0, 0, 0}));
  rig.input->click(100, 128);
  rig.run();
  EXPECT_DOUBLE_EQ(rig.plugin->paramValue(testplugin::mode), 1.0) << "input still reaches the widgets";
}

}  // namespace
}  // namespace kit::editortest

namespace kit::editortest {
namespace {

TEST(EditorFrames, AScreenshotRunDrawsUntilItsFrameThenIdles) {
  KIT_NEED_DISPLAY();
  const std::string path = ::testing::TempDir() + "editor-shot.png";
  // A picture left by an earlier run would satisfy the check for the file at the end.
  std::remove(path.c_str());
  setenv("KIT_SHOT", path.c_str(), 1);
  std::string report;
  {
    EditorRig rig;
    ASSERT_TRUE(rig.open());
    // Ends as soon as the shot's frame is reached, and after 2000 turns of 16 ms, about 32 s, at
    // the latest.
    for (int i = 0; i < 2000 && rig.window().frameCount() < shot::shotFrame; ++i) rig.run(16);
    rig.run(300);
    EXPECT_EQ(rig.window().frameCount(), shot::shotFrame) << "drawn up to the shot, then idle";
    ::testing::internal::CaptureStdout();
    // Only the close is captured, so the report checked below was printed by closing and not while
    // drawing.
    rig.session->close();
    report = ::testing::internal::GetCapturedStdout();
  }
  unsetenv("KIT_SHOT");
  EXPECT_FALSE(report.empty()) << "the close report";
  FILE* shotFile = std::fopen(path.c_str(), "rb");
  EXPECT_NE(shotFile, nullptr) << path;
  if (shotFile) std::fclose(shotFile);
}

// Animates for ever and costs costMs per frame.
struct SlowAnimation : ui::Widget {
  explicit SlowAnimation(int& costMs) : Widget({0, 290, 10, 10}), cost(costMs) {}
  void draw(NVGcontext*) override { std::this_thread::sleep_for(std::chrono::milliseconds(cost)); }
  bool animating() const override { return true; }
  // A reference, so that the test can still change the cost once the view has taken the widget
  // over.
  int& cost;
};

TEST(EditorFrames, FramesCostingOver6MsAreDrawnEverySecondTick) {
  KIT_NEED_DISPLAY();
  EditorRig rig;
  ASSERT_TRUE(rig.open());
  rig.run(100);
  int cost = 7;
  rig.window().view().add(std::make_unique<SlowAnimation>(cost));
  rig.run(600);  // the smoothed render time climbs past 6 ms
  EXPECT_EQ(rig.window().ticksPerFrame(), 2U);
  // Both counters are read after the pace has changed, so frames from the climb don't distort the
  // ratio. With 80 ticks in the measured span, 32 to 48 frames would pass.
  const uint32_t frames = rig.window().frameCount();
  const uint32_t ticks = rig.window().tickCount();
  rig.run(800);
  const double perTick =
      double(rig.window().frameCount() - frames) / double(rig.window().tickCount() - ticks);
  EXPECT_NEAR(perTick, 0.5, 0.1);
  cost = 0;
}

}  // namespace
}  // namespace kit::editortest

namespace kit::editortest {
namespace {

TEST(EditorLifecycle, TheHostsWindowGoingFirstLeavesTheHostRunning) {
  KIT_NEED_DISPLAY();
  EditorRig rig;
  ASSERT_TRUE(rig.open());
  rig.run(100);
  // The input was built on the parent window, so it goes first.
  rig.input.reset();
  rig.parent.reset();  // the host closes its window before destroying the editor
  // The loop goes on without a parent: the step callback from followParent looks at the pointer
  // each time and skips the pump when it is null.
  rig.run(50);
  rig.session->close();
  EXPECT_EQ(rig.plugin->window, nullptr);
}

// The clicks are posted with no loop run between them, so they count as quick. Presses one and
// three each give a begin and an end, hence (2, 2). Were the third taken as another double click,
// it would be (1, 1); with no double click at all, (3, 3).
TEST(EditorFrames, ThreeQuickPressesAreSingleDoubleSingle) {
  KIT_NEED_DISPLAY();
  EditorRig rig;
  ASSERT_TRUE(rig.open());
  rig.run(100);
  const int x = static_cast<int>(levelPadRect.x + 20), y = static_cast<int>(levelPadRect.y + 20);
  for (int i = 0; i < 3; ++i) rig.input->click(x, y);
  rig.run();
  // The pad opens a gesture on a single press only; its double click does nothing.
  EXPECT_EQ(drainGestures(*rig.plugin), std::make_pair(2, 2));
}

}  // namespace
}  // namespace kit::editortest
