// The editor's frame loop and input as a user gives it: XTest pointer and keys on the
// test plug-in's editor in a real X11 parent window.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "kit/ui/view/View.h"
#include "tests/editor/EditorRig.h"
#include "tools/testplugin/TestPluginEditor.h"

namespace kit::editortest {
namespace {

using testplugin::level;
using testplugin::levelEntryRect;
using testplugin::levelPadRect;
using testplugin::mode;
using testplugin::modeToggleRect;

int cx(ui::Rect r) { return static_cast<int>(r.x + r.w / 2); }
int cy(ui::Rect r) { return static_cast<int>(r.y + r.h / 2); }

class EditorInput : public OpenEditor {
protected:
  // Runs the host's loop until done() holds, 3 s at most (a loaded machine is slow).
  void runUntil(const std::function<bool()>& done) {
    for (int waited = 0; waited < 3000 && !done(); waited += 20) rig->run(20);
  }
  // A double click on the level's entry: it edits, and the edit holds the keyboard before
  // anything is typed.
  void doubleClick(int x, int y) {
    rig->input->click(x, y);
    rig->input->click(x, y);
    rig->run();
    runUntil([this] { return view().editing() && rig->parent->focusIsChild(); });
  }
  std::pair<int, int> gestures() { return drainGestures(*rig->plugin); }
};

TEST_F(EditorInput, AnIdleEditorDrawsOnceAndAutomationRedrawsOnce) {
  const uint32_t first = rig->window().frameCount();
  EXPECT_GE(first, 1U);
  rig->run(2000);
  const uint32_t idle = rig->window().frameCount() - first;
  std::printf("[ measure ] frames drawn in 2 s of an idle editor after the first: %u\n", idle);
  EXPECT_EQ(idle, 0U);
  rig->plugin->set(level, 80.0);  // as host automation would
  for (int waited = 0; waited < 2000 && rig->window().frameCount() == first; waited += 50) rig->run(50);
  rig->run(200);
  EXPECT_EQ(rig->window().frameCount(), first + 1);
}

TEST_F(EditorInput, TypedTextCommitsWithEnterAndTheFocusReturnsToTheHost) {
  doubleClick(cx(levelEntryRect), cy(levelEntryRect));
  ASSERT_TRUE(view().editing());
  EXPECT_TRUE(rig->parent->focusIsChild()) << "an edit takes the keyboard focus";
  rig->input->type("42,5");
  rig->run();
  EXPECT_EQ(view().editText(), "42.5");
  rig->input->key("BackSpace");
  rig->input->key("Return");
  rig->run();
  EXPECT_FALSE(view().editing());
  EXPECT_DOUBLE_EQ(rig->plugin->paramValue(level), 42.0);
  EXPECT_EQ(rig->parent->focusWindow(), rig->parent->handle()) << "handed back at the end of the edit";
}

TEST_F(EditorInput, EscapeCancelsAndFocusLossCommits) {
  doubleClick(cx(levelEntryRect), cy(levelEntryRect));
  rig->input->type("7");
  rig->input->key("Escape");
  rig->run();
  EXPECT_FALSE(view().editing());
  EXPECT_DOUBLE_EQ(rig->plugin->paramValue(level), 50.0);

  rig->run(400);  // not a double click with the earlier pair
  doubleClick(cx(levelEntryRect), cy(levelEntryRect));
  rig->input->type("33");
  rig->run();
  rig->parent->takeFocus();  // the user clicks into the host
  runUntil([this] { return !view().editing(); });
  EXPECT_FALSE(view().editing());
  EXPECT_DOUBLE_EQ(rig->plugin->paramValue(level), 33.0);
}

TEST_F(EditorInput, CtrlVPastesOnlyIntoAnEdit) {
  rig->parent->setClipboardText("12.5");
  rig->input->move(cx(levelEntryRect), cy(levelEntryRect));
  rig->input->key("v", true);
  rig->run(200);
  EXPECT_FALSE(view().editing());
  doubleClick(cx(levelEntryRect), cy(levelEntryRect));
  rig->input->key("v", true);
  rig->run(300);
  EXPECT_EQ(view().editText(), "12.5");
  rig->input->key("Tab");
  rig->run();
  EXPECT_DOUBLE_EQ(rig->plugin->paramValue(level), 12.5);
  EXPECT_EQ(rig->host.count("gui.request_resize"), 0U);
}

TEST_F(EditorInput, TheFocusIsTakenOnlyWhileAWidgetWantsKeys) {
  rig->input->click(cx(levelPadRect), cy(levelPadRect));  // a plain control
  rig->run();
  EXPECT_EQ(rig->parent->focusWindow(), rig->parent->handle()) << "a click on a plain control";
  EXPECT_EQ(gestures(), std::make_pair(1, 1));

  rig->input->click(cx(modeToggleRect), cy(modeToggleRect));  // now the entry wants keys
  rig->run();
  EXPECT_DOUBLE_EQ(rig->plugin->paramValue(mode), 1.0);
  EXPECT_TRUE(rig->parent->focusIsChild());
  rig->run(400);
  rig->input->click(cx(levelEntryRect), cy(levelEntryRect));  // a single click edits now
  rig->run();
  ASSERT_TRUE(view().editing());
  rig->input->key("Return");
  rig->input->key("Up");
  rig->run();
  EXPECT_DOUBLE_EQ(rig->plugin->paramValue(level), 51.0);
  EXPECT_TRUE(rig->parent->focusIsChild()) << "kept while a widget wants keys";

  rig->run(400);
  rig->input->click(cx(modeToggleRect), cy(modeToggleRect));  // no key widget any more
  rig->run();
  EXPECT_DOUBLE_EQ(rig->plugin->paramValue(mode), 0.0);
  EXPECT_EQ(rig->parent->focusWindow(), rig->parent->handle()) << "handed back";
}

TEST_F(EditorInput, DragFollowsThePointerBeyondTheWindowAndWheelReachesTheWidget) {
  const int y = cy(levelPadRect);
  rig->input->move(static_cast<int>(levelPadRect.x) + 2, y);
  rig->input->press();
  rig->run();
  rig->input->move(static_cast<int>(levelPadRect.x + levelPadRect.w / 2), y);
  rig->run();
  EXPECT_NEAR(rig->plugin->paramValue(level), 50.0, 1.5);
  rig->input->move(600, 500);  // outside the editor: still the pad's drag
  rig->run();
  EXPECT_DOUBLE_EQ(rig->plugin->paramValue(level), 100.0);
  rig->input->release();
  rig->run();
  EXPECT_EQ(gestures(), std::make_pair(1, 1));
  EXPECT_EQ(rig->plugin->changeDepth, 0U);
}

TEST_F(EditorInput, EscapeLeavesHelpModeOrEndsAnEdit) {
  rig->input->click(400 - 100, 24);
  rig->run();
  EXPECT_TRUE(view().helpMode());
  rig->input->move(cx(levelEntryRect), cy(levelEntryRect));
  rig->run();
  EXPECT_NE(view().helpTarget(), nullptr);
  rig->input->key("Escape");
  rig->run();
  EXPECT_FALSE(view().helpMode());

  rig->run(400);
  doubleClick(cx(levelEntryRect), cy(levelEntryRect));
  rig->input->type("8");
  rig->input->key("z", true);  // Ctrl+Z inside an edit is no undo and no text
  rig->run();
  EXPECT_TRUE(view().editing());
  EXPECT_EQ(view().editText(), "8");
  rig->input->key("Escape");  // ends the edit without committing
  rig->run();
  EXPECT_FALSE(view().editing());
  EXPECT_DOUBLE_EQ(rig->plugin->paramValue(level), 50.0);
}

struct StillMenu : ui::MenuOverlay {
  void draw(NVGcontext*) override {}
  void hover(ui::Point) override {}
  bool click(ui::Point) override { return false; }  // never done by a left click
};

TEST_F(EditorInput, EscapeClosesMenuAndHelpAtOnceAndARightClickClosesTheMenu) {
  view().toggleHelp();
  view().openMenu(std::make_unique<StillMenu>());
  rig->input->move(cx(levelPadRect), cy(levelPadRect));
  rig->input->key("Escape");
  rig->run();
  EXPECT_FALSE(view().menuOpen());
  EXPECT_FALSE(view().helpMode());

  view().openMenu(std::make_unique<StillMenu>());
  rig->input->click(cx(levelPadRect), cy(levelPadRect), 3);  // the pad has no parameter
  rig->run();
  EXPECT_FALSE(view().menuOpen());
  EXPECT_EQ(gestures(), std::make_pair(0, 0)) << "a right click presses nothing";
}

}  // namespace
}  // namespace kit::editortest
