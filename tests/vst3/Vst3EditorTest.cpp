// The plug-in's VST3 editor view in a real X11 parent (Xvfb): size before attached,
// attaching and removing, the 16 ms tick on the host's run loop, the user's gestures
// as component handler edits, sizes asked through the plug frame, and the host's
// context menu items drawn and chosen in the editor's own menu.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "product/DunloParams.h"
#include "tests/vst3/Vst3Rig.h"
#include "tools/host/ParentWindow.h"
#include "tools/host/SyntheticInput.h"
#include "tools/offscreen-gl/OffscreenGl.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kit;
using kit::vst3host::HandlerCall;

struct Vst3Editor : vst3test::Vst3Rig {
  vst3host::PlugFrame frame;
  std::unique_ptr<host::ParentWindow> parent;
  IPlugView* view = nullptr;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY unset)";
    // This process keeps GL's dispatch libraries for its whole life, as a host that draws
    // with GL does: the GL driver pinned below must find the same ones each time the
    // module is loaded again.
    static const bool glKept =
        dlopen("libGLX.so.0", RTLD_NOW | RTLD_NODELETE) && dlopen("libOpenGL.so.0", RTLD_NOW | RTLD_NODELETE);
    ASSERT_TRUE(glKept);
    Vst3Rig::SetUp();
    parent = host::ParentWindow::open(880, 600);
    ASSERT_TRUE(parent);
    view = controller().createView("editor");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
  }
  void TearDown() override {
    if (view) {
      view->removed();
      view->setFrame(nullptr);
      view->release();
    }
    if (!std::getenv("DISPLAY")) return;
    Vst3Rig::TearDown();
    EXPECT_EQ(frame.refs(), 1u);
    EXPECT_EQ(frame.runLoop.timerCount(), 0u);
    EXPECT_EQ(host::ParentWindow::unexpectedXErrors(), 0);
  }
  // The host's main loop: window events, and the run loop's timers every 16 ms.
  void run(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      parent->pump();
      frame.runLoop.fireTimers();
      context.runLoop.fireTimers();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }
  ViewRect size() {
    ViewRect rect{};
    EXPECT_EQ(view->getSize(&rect), kResultOk);
    return rect;
  }
  void attach() {
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent->handle()), kPlatformTypeX11EmbedWindowID),
              kResultOk);
    run(300);
    pinGlDriverLibraries();  // the GL driver outlives the editor: its leak reports stay attributable
  }
};

TEST_F(Vst3Editor, AttachesTicksAndRemoves) {
  EXPECT_EQ(size().getWidth(), 880);  // before attached
  EXPECT_EQ(size().getHeight(), 600);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(parent->handle()), kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(controller().createView("editor"), nullptr) << "one view at a time";
  attach();
  EXPECT_EQ(parent->children().size(), 1u);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(parent->handle()), kPlatformTypeX11EmbedWindowID),
            kResultFalse);
  EXPECT_EQ(frame.runLoop.periods(), std::vector<uint64_t>{16});

  ViewRect small{0, 0, 100, 100};
  ASSERT_EQ(view->checkSizeConstraint(&small), kResultOk);
  EXPECT_EQ(small.getWidth(), 880);
  EXPECT_EQ(small.getHeight(), 520);
  ViewRect larger{0, 0, 1000, 700};
  EXPECT_EQ(view->canResize(), kResultTrue);
  EXPECT_EQ(view->onSize(&larger), kResultOk);
  EXPECT_EQ(size().getWidth(), 1000);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);

  EXPECT_EQ(view->removed(), kResultOk);
  run(50);
  EXPECT_EQ(frame.runLoop.timerCount(), 0u);
  EXPECT_TRUE(parent->children().empty());
  EXPECT_EQ(view->removed(), kResultFalse);
  attach();  // the same view opens again
  EXPECT_EQ(parent->children().size(), 1u);
}

TEST_F(Vst3Editor, GesturesBecomeEditsInOrder) {
  ASSERT_TRUE(instance->start(48000.0, 64));
  attach();
  host::SyntheticInput input(*parent);
  if (!input.available()) GTEST_SKIP() << "no XTest";
  handler.calls.clear();
  input.click(640 + 108, 426 + 16);  // Small Speaker
  run(60);
  input.click(685, 466 + 16);  // HQ: the latency changes at once
  run(60);
  const std::vector<HandlerCall> expected = {
      {HandlerCall::begin, qor::smallSpeaker, 0.0},
      {HandlerCall::perform, qor::smallSpeaker, 1.0},
      {HandlerCall::end, qor::smallSpeaker, 0.0},
      {HandlerCall::begin, qor::hq, 0.0},
      {HandlerCall::perform, qor::hq, 1.0},
      {HandlerCall::restart, kLatencyChanged, 0.0},
      {HandlerCall::end, qor::hq, 0.0},
  };
  EXPECT_EQ(handler.calls, expected);
}

TEST_F(Vst3Editor, SizesAskedGoThroughThePlugFrame) {
  attach();
  host::SyntheticInput input(*parent);
  if (!input.available()) GTEST_SKIP() << "no XTest";
  frame.answerWithOnSize = false;  // a host that answers later, or never
  input.click(880 - 40, 24);       // zoom to 1.5
  run(150);
  ASSERT_EQ(frame.resizes.size(), 1u);
  EXPECT_EQ(frame.resizes[0].getWidth(), 1320);
  EXPECT_EQ(frame.resizes[0].getHeight(), 900);
  // The window takes a size only from onSize.
  EXPECT_EQ(size().getWidth(), 1320) << "the zoom rescales the window itself";
  ViewRect asked = frame.resizes[0];
  EXPECT_EQ(view->onSize(&asked), kResultOk);
  EXPECT_EQ(size().getHeight(), 900);
}

TEST_F(Vst3Editor, GripSizeIsTakenInTheOnSizeThatFollows) {
  attach();
  host::SyntheticInput input(*parent);
  if (!input.available()) GTEST_SKIP() << "no XTest";
  frame.answerWithOnSize = false;
  input.move(875, 595);
  input.press();
  run(50);
  input.move(905, 615);
  run(100);
  input.release();
  run(50);
  ASSERT_FALSE(frame.resizes.empty());
  ViewRect asked = frame.resizes.back();
  EXPECT_EQ(asked.getWidth(), 910);
  EXPECT_EQ(asked.getHeight(), 620);
  EXPECT_EQ(size().getWidth(), 880) << "no size before the host's onSize";
  EXPECT_EQ(view->onSize(&asked), kResultOk);
  EXPECT_EQ(size().getWidth(), 910);
  EXPECT_EQ(size().getHeight(), 620);
}

TEST_F(Vst3Editor, TheHostsMenuItemsAreChosenInTheEditorsMenu) {
  vst3host::MenuTarget target;
  handler.menu.add("Automate", 21, 0, &target);
  handler.menu.add("Learn", 22, 0, &target);
  attach();
  host::SyntheticInput input(*parent);
  if (!input.available()) GTEST_SKIP() << "no XTest";
  constexpr int x = 476, y = 426 + 16;  // the Delta toggle; its menu opens here
  input.click(x, y, 3);
  run(100);
  EXPECT_EQ(handler.menuRequests, (std::vector<vst3host::MenuRequest>{{true, true, qor::delta}}));
  EXPECT_EQ(handler.menu.refs(), 2u) << "held while the menu is open";
  input.click(x + 40, y + 5 + 26 + 9 + 26 + 13);  // Reset, separator, Automate, then Learn
  run(100);
  EXPECT_EQ(target.executed, std::vector<int32>{22});
  EXPECT_EQ(handler.menu.refs(), 1u);

  input.click(x, y, 3);  // open again, and the editor closes under it
  run(100);
  EXPECT_EQ(handler.menu.refs(), 2u);
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(handler.menu.refs(), 1u);
  EXPECT_EQ(target.executed.size(), 1u);
  EXPECT_EQ(handler.menu.popups, 0) << "the host's own pop-up is never used";
}

TEST_F(Vst3Editor, RunLoopFromTheHostContextOrNone) {
  frame.withhold<Linux::IRunLoop>();
  attach();
  EXPECT_EQ(context.runLoop.timerCount(), 1u) << "the context's run loop ticks the editor";
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(context.runLoop.timerCount(), 0u);

  context.offerRunLoop = false;
  attach();  // no run loop at all: opens and closes cleanly
  EXPECT_EQ(parent->children().size(), 1u);
  EXPECT_EQ(view->removed(), kResultOk);
}

// The host context offers no run loop, the frame does: an "hq" change by automation
// reaches the host on the frame's run loop while the editor is open, with no other call.
TEST_F(Vst3Editor, AutomatedHqReachesTheHostThroughTheFramesRunLoop) {
  context.offerRunLoop = false;
  ASSERT_TRUE(instance->start(48000.0, 64));
  attach();
  handler.calls.clear();
  vst3host::ParameterChanges on;
  on.add(qor::hq, 0, 1.0);
  ASSERT_EQ(instance->process(64, &on), kResultOk);
  EXPECT_EQ(handler.restarts(kLatencyChanged), 0u);
  frame.runLoop.fireTimers();
  EXPECT_EQ(handler.restarts(kLatencyChanged), 1u);
  EXPECT_EQ(handler.latencies, std::vector<uint32>{36});
}

}  // namespace
