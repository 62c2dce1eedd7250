// Ctrl+V in an in-place edit with another X client owning CLIPBOARD: what it answers is
// checked before anything is pasted, and only the edit that asked takes it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kit/ui/view/View.h"
#include "tests/editor/ClipboardOwner.h"
#include "tests/editor/EditorRig.h"
#include "tools/testplugin/TestPluginEditor.h"

namespace kit::editortest {
namespace {

using testplugin::levelEntryRect;

class Paste : public ::testing::Test {
protected:
  void SetUp() override {
    KIT_NEED_DISPLAY();
    rig = std::make_unique<EditorRig>();
    ASSERT_TRUE(rig->open());
    ASSERT_TRUE(rig->input->available());
    rig->session->onStep = [this] {
      rig->parent->pump();
      owner.pump();
    };
    rig->parent->takeFocus();
    rig->run(150);
  }
  ui::View& view() { return rig->window().view(); }
  void startEdit() {
    const int x = static_cast<int>(levelEntryRect.x + levelEntryRect.w / 2);
    const int y = static_cast<int>(levelEntryRect.y + levelEntryRect.h / 2);
    rig->input->click(x, y);
    rig->input->click(x, y);
    rig->run();
    ASSERT_TRUE(view().editing());
  }
  // What typing the text into a fresh edit leaves: what a paste must leave too.
  std::string typed(const std::string& text) {
    view().endEdit(false);
    startEdit();
    view().textInput(text);
    const std::string result = view().editText();
    view().endEdit(false);
    return result;
  }

  std::unique_ptr<EditorRig> rig;
  ClipboardOwner owner;
};

TEST_F(Paste, TheOwnersAnswerIsCheckedBeforeItIsPasted) {
  struct Case {
    const char* name;
    ClipboardOwner::Answer answer;
    std::string text;
    bool pastes;
  };
  const Case cases[] = {
      {"decimal comma", ClipboardOwner::Answer::text, "-3,5", true},
      {"accents", ClipboardOwner::Answer::text,
       "1\xC3\xA9\xE4\xBD\x8E"
       "2",
       true},
      {"control bytes", ClipboardOwner::Answer::text, "4\t5\x01\n6", true},
      {"1 MiB and one byte", ClipboardOwner::Answer::text, std::string((1u << 20) + 1, '7'), false},
      {"INCR", ClipboardOwner::Answer::incr, "88", false},
      {"mistyped", ClipboardOwner::Answer::mistyped, "", false},
      {"refused", ClipboardOwner::Answer::refuse, "", false},
  };
  owner.own();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner.answer = c.answer;
    owner.text = c.text;
    startEdit();
    const std::string initial = view().editText();
    rig->input->key("v", true);
    rig->run(300);
    const std::string pasted = view().editText();
    EXPECT_EQ(pasted, c.pastes ? typed(c.text) : initial);
    view().endEdit(false);
  }
  EXPECT_EQ(owner.requests, 7);
}

TEST_F(Paste, NoOwnerASilentOwnerAndAnEndedEditPasteNothing) {
  owner.disown();
  startEdit();
  const std::string initial = view().editText();
  rig->input->key("v", true);
  rig->run(200);
  EXPECT_EQ(view().editText(), initial);

  // Silent past the wait: a late answer is dropped.
  owner.own();
  owner.answer = ClipboardOwner::Answer::silence;
  owner.text = "99";
  rig->input->key("v", true);
  rig->run(100);
  ASSERT_EQ(owner.requests, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  rig->run(16);
  owner.answerLast();
  rig->run(200);
  EXPECT_EQ(view().editText(), initial);

  // The edit that asked ends before the answer; the next edit takes nothing.
  rig->input->key("v", true);
  rig->run(100);
  ASSERT_EQ(owner.requests, 2);
  rig->input->key("Escape");
  rig->run();
  startEdit();
  const std::string fresh = view().editText();
  owner.answerLast();
  rig->run(200);
  EXPECT_EQ(view().editText(), fresh);
}

}  // namespace
}  // namespace kit::editortest
