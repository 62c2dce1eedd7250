#pragma once
// An in-process test plug-in (tools/testplugin) with its editor embedded in a real X11
// parent window, the host's loop and XTest input: the rig the editor tests share.
#include <gtest/gtest.h>

#include <clap/clap.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <utility>

#include "kit/ui/window/Window.h"
#include "tools/host/EditorSession.h"
#include "tools/host/Host.h"
#include "tools/host/ParentWindow.h"
#include "tools/host/SyntheticInput.h"
#include "tools/offscreen-gl/OffscreenGl.h"
#include "tools/testplugin/Probe.h"
#include "tools/testplugin/TestPlugin.h"

namespace kit::host {
inline void PrintTo(const Pixel& p, std::ostream* os) {
  *os << "rgb(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ")";
}
}  // namespace kit::host

namespace kit::editortest {

inline bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

#define KIT_NEED_DISPLAY() \
  if (!::kit::editortest::haveDisplay()) GTEST_SKIP() << "no X server (DISPLAY unset)"

// The test plug-in in process, its editor factory installed as its entry would.
inline testplugin::TestPlugin* newTestPlugin(const clap_host* host) {
  testplugin::installEditor();
  auto* p =
      new testplugin::TestPlugin(host, &testplugin::TestPlugin::noteEffectDescriptor, PluginKind::noteEffect);
  p->clapPlugin()->init(p->clapPlugin());
  return p;
}

// The open editor of an in-process plug-in (the installed factory makes windows).
inline ui::Window& windowOf(Plugin& plugin) { return static_cast<ui::Window&>(*plugin.window); }

// Gesture begins and ends the plug-in queued for the host since the last call.
inline std::pair<int, int> drainGestures(Plugin& plugin) {
  int begins = 0, ends = 0;
  plugin.paramQueue.drain([&](const QueuedParamEvent& e) {
    begins += e.kind == ParamEventKind::gestureBegin;
    ends += e.kind == ParamEventKind::gestureEnd;
    return true;
  });
  return {begins, ends};
}

// A host's loop that serves its parent window while there is one (a test may close it
// first): pumps it between steps and resizes it to every size the host accepts.
inline void followParent(host::EditorSession& session, const std::unique_ptr<host::ParentWindow>& parent) {
  session.onStep = [&parent] {
    if (parent) parent->pump();
  };
  session.onAcceptedResize = [&parent](uint32_t w, uint32_t h) {
    if (parent) parent->resize(w, h);
  };
}

struct EditorRig {
  explicit EditorRig(int parentDepth = 0, int x = 0) {
    plugin = newTestPlugin(host.clapHost());
    parent = host::ParentWindow::open(400, 300, parentDepth, x);
    session = std::make_unique<host::EditorSession>(host, plugin->clapPlugin());
    followParent(*session, parent);
    if (parent) input = std::make_unique<host::SyntheticInput>(*parent);
  }
  ~EditorRig() {
    session.reset();
    if (plugin) plugin->clapPlugin()->destroy(plugin->clapPlugin());
    EXPECT_EQ(host::ParentWindow::unexpectedXErrors(), 0) << "an X error escaped the editor";
  }

  bool open() {
    const bool opened = parent && session->open(parent->handle());
    // Keep Mesa's driver loaded so that LeakSanitizer can name what it keeps.
    if (opened) pinGlDriverLibraries();
    return opened;
  }
  ui::Window& window() { return windowOf(*plugin); }
  const clap_plugin_gui* gui() { return session->gui(); }
  // The host's loop for that long (enough ticks for posted input to be handled and drawn).
  // Long enough for synthetic input and a focus change to reach the editor on a loaded machine.
  void run(int ms = 120) { session->run(ms); }

  host::Host host;
  testplugin::TestPlugin* plugin = nullptr;  // owned through the CLAP record
  std::unique_ptr<host::ParentWindow> parent;
  std::unique_ptr<host::EditorSession> session;
  std::unique_ptr<host::SyntheticInput> input;
};

// Tests that start from the rig's editor open, focused and drawn.
class OpenEditor : public ::testing::Test {
protected:
  void SetUp() override {
    KIT_NEED_DISPLAY();
    rig = std::make_unique<EditorRig>();
    ASSERT_TRUE(rig->open());
    ASSERT_TRUE(rig->input->available());
    rig->parent->takeFocus();
    rig->run(150);
  }
  ui::View& view() { return rig->window().view(); }
  std::unique_ptr<EditorRig> rig;
};

}  // namespace kit::editortest
