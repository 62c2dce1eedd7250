// The View's dispatch rules, driven through a probe widget that records what reached it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/view/View.h"

namespace kit::ui {
namespace {

struct Probe : Widget {
  explicit Probe(Rect r, std::vector<std::string>* log = nullptr, std::string name = "w")
      : Widget(r), log_(log), name_(std::move(name)) {}
  void draw(NVGcontext*) override {}
  bool hittable() const override { return isHittable; }
  std::optional<Help> help() const override { return helpText; }
  void mouseDown(Point p, bool) override { note("down", p); }
  void mouseDrag(Point p, bool) override { note("drag", p); }
  void mouseUp() override { note("up"); }
  void doubleClick() override { note("double"); }
  void wheel(float steps, bool) override { note("wheel " + std::to_string(static_cast<int>(steps))); }
  void hover(Point p) override { note("hover", p); }
  bool editableAt(Point p) const override { return editable && p.x < bounds.x + bounds.w / 2.0F; }
  std::string editText() const override { return initialText; }
  EditOptions editOptions() const override { return options; }
  void commitText(std::string_view text) override {
    note("commit " + std::string(text));
    if (onCommit) onCommit();
  }
  bool acceptsFiles(FilePaths) const override { return filesHere; }
  bool acceptsFilesAnywhere(FilePaths) const override { return filesAnywhere; }
  void dropFiles(FilePaths paths) override { note("files " + std::to_string(paths.size())); }
  bool wantsKeys() const override { return keys; }
  void keyCommand(KeyCommand k) override { note("key " + std::to_string(static_cast<int>(k))); }
  std::optional<Payload> dragPayload() const override { return payload; }
  bool acceptsPayload(const Payload& p) const override { return p.kind == acceptedKind; }
  void dropPayload(const Payload& p) override { note("payload " + p.label); }

  void note(const std::string& what, std::optional<Point> p = {}) {
    if (!log_) return;
    std::string line = name_ + " " + what;
    if (p)
      line += " " + std::to_string(static_cast<int>(p->x)) + "," + std::to_string(static_cast<int>(p->y));
    log_->push_back(line);
  }

  std::vector<std::string>* log_;
  std::string name_;
  bool isHittable = true;
  std::optional<Help> helpText;
  bool editable = false;
  std::string initialText = "1.5";
  EditOptions options;
  bool filesHere = false;
  bool filesAnywhere = false;
  bool keys = false;
  std::optional<Payload> payload;
  std::string acceptedKind;
  std::function<void()> onCommit;
};

struct FakeMenu : MenuOverlay {
  explicit FakeMenu(std::vector<std::string>& log, bool done = true) : log_(log), done_(done) {}
  ~FakeMenu() override { log_.push_back("menu closed"); }
  void draw(NVGcontext*) override {}
  void hover(Point) override { log_.push_back("menu hover"); }
  bool click(Point) override {
    log_.push_back("menu click");
    return done_;
  }
  std::vector<std::string>& log_;
  bool done_;
};

class ViewTest : public ::testing::Test {
protected:
  ViewTest() { view.reset(400.0F, 300.0F); }
  Probe& add(Rect r, std::string name) { return view.add(std::make_unique<Probe>(r, &log, std::move(name))); }
  std::vector<std::string> take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  View view;
};

TEST_F(ViewTest, HitTestsTakeTheTopmostHittableWidgetWithInclusiveLeftTopEdges) {
  Probe& below = add({10, 10, 100, 50}, "below");
  Probe& above = add({60, 10, 100, 50}, "above");
  Probe& glass = add({0, 0, 40, 40}, "glass");
  glass.isHittable = false;
  struct Case {
    Point p;
    Widget* expected;
  } cases[] = {
      {{10, 10}, &below},                               // left/top edges are inside
      {{109.9F, 59.9F}, &above}, {{160, 30}, nullptr},  // right edge of "above" is outside
      {{100, 60}, nullptr},                             // bottom edge is outside
      {{80, 30}, &above},                               // overlap: the later one
      {{20, 20}, &below},                               // through the non-hittable widget
      {{5, 5}, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(view.widgetAt(c.p), c.expected) << c.p.x << "," << c.p.y;
  glass.helpText = Help{"Glass", "see-through"};
  EXPECT_EQ(view.helpAt({20, 20}), &glass) << "help ignores hittable";
}

TEST_F(ViewTest, HoverMovesBetweenWidgetsAndLeaveClearsItUnlessCaptured) {
  Probe& a = add({0, 0, 50, 50}, "a");
  Probe& b = add({50, 0, 50, 50}, "b");
  view.mouseMove({10, 10}, false);
  EXPECT_TRUE(a.hovered);
  view.mouseMove({60, 10}, false);
  EXPECT_FALSE(a.hovered);
  EXPECT_TRUE(b.hovered);
  EXPECT_EQ(take(), (std::vector<std::string>{"a hover 10,10", "b hover 60,10"}));
  view.pointerLeave();
  EXPECT_FALSE(b.hovered);
  EXPECT_EQ(view.hoveredWidget(), nullptr);

  view.mouseMove({60, 10}, false);
  view.mouseDown({60, 10}, false, false);
  view.mouseMove({900, -50}, false);  // outside the window: still the capture's
  view.pointerLeave();
  EXPECT_TRUE(b.hovered) << "a drag outside the window keeps its hover";
  view.mouseUp();
  EXPECT_EQ(take(), (std::vector<std::string>{"b hover 60,10", "b down 60,10", "b drag 900,-50", "b up"}));
  EXPECT_FALSE(b.pressed);
}

TEST_F(ViewTest, PressesSingleAndDoubleByEditability) {
  Probe& w = add({0, 0, 100, 40}, "w");
  w.editable = true;  // editable in its left half
  view.mouseDown({10, 10}, false, false);
  EXPECT_TRUE(w.pressed);
  view.mouseUp();
  view.mouseDown({10, 10}, false, true);  // double on the editable half: edit, no capture
  EXPECT_EQ(view.editTarget(), &w);
  EXPECT_EQ(view.captured(), nullptr);
  EXPECT_FALSE(w.pressed);
  ASSERT_NE(w.editBuffer, nullptr);
  EXPECT_EQ(*w.editBuffer, "1.5");
  view.mouseDown({20, 10}, false, false);  // inside the editable part: the caret stays
  EXPECT_EQ(view.editTarget(), &w);
  view.mouseDown({80, 10}, false, false);  // elsewhere: commits, then is the press it is
  EXPECT_EQ(view.editTarget(), nullptr);
  EXPECT_EQ(w.editBuffer, nullptr);
  view.mouseUp();
  view.mouseDown({80, 10}, false, true);  // double where not editable: doubleClick, captured
  EXPECT_EQ(view.captured(), &w);
  view.mouseUp();
  EXPECT_EQ(take(), (std::vector<std::string>{"w down 10,10", "w up", "w commit 1.5", "w down 80,10", "w up",
                                              "w double", "w up"}));
}

// The first press after typing commits the edit and then acts as the same press, unless
// the commit took away what lay under it or opened the edit again.
TEST_F(ViewTest, APressThatEndsAnEditCommitsThenActsAsThePress) {
  const struct {
    const char* what;
    Point at;
    int commitDoes;  // 0 nothing, 1 hides "other" (the target goes), 2 reopens the edit
    std::vector<std::string> seen;
  } cases[] = {
      {"on another control", {10, 110}, 0, {"edited commit 1.5", "other down 10,110", "other up"}},
      {"on the edited control outside its text",
       {80, 10},
       0,
       {"edited commit 1.5", "edited down 80,10", "edited up"}},
      {"on a target the commit removed", {10, 110}, 1, {"edited commit 1.5"}},
      {"on a control while the commit asks again", {10, 110}, 2, {"edited commit 1.5"}},
      {"on empty space", {300, 250}, 0, {"edited commit 1.5"}},
  };
  for (const auto& c : cases) {
    view.reset(400.0F, 300.0F);
    Probe& edited = add({0, 0, 100, 40}, "edited");
    Probe& other = add({0, 100, 100, 40}, "other");
    edited.editable = true;
    edited.onCommit = [&, does = c.commitDoes] {
      if (does == 1) other.isHittable = false;
      if (does == 2) view.beginEdit(edited);
    };
    view.beginEdit(edited);
    take();
    view.mouseDown(c.at, false, false);
    view.mouseUp();
    EXPECT_EQ(take(), c.seen) << c.what;
    EXPECT_EQ(view.editing(), c.commitDoes == 2) << c.what;
    view.endEdit(false);
  }
}

TEST_F(ViewTest, TextEditingRules) {
  struct Case {
    const char* name;
    std::string initial;
    EditOptions options;
    std::vector<std::string> typed;  // "\b" = Backspace
    std::string expected;
  } cases[] = {
      {"first key replaces", "440", {}, {"5"}, "5"},
      {"later keys append", "440", {}, {"5", "0"}, "50"},
      {"backspace first empties", "440", {}, {"\b", "7"}, "7"},
      {"backspace later removes one", "440", {}, {"12", "\b"}, "1"},
      {"backspace on empty", "", {}, {"\b", "\b"}, ""},
      {"numeric comma", "0", {}, {"1,5"}, "1.5"},
      {"comma kept in text", "", {64, false, false}, {"a,b"}, "a,b"},
      {"17th character dropped", "", {}, {"abcdefghijklmnopq"}, "abcdefghijklmnop"},
      {"non-ASCII bytes dropped", "", {16, false, false}, {"h\xC3\xA9!"}, "h!"},
      {"control bytes dropped", "x", {}, {"\t\x7f"}, "x"},
      {"newline only when multiline", "", {16, false, true}, {"a\nb"}, "a\nb"},
      {"newline dropped otherwise", "", {16, false, false}, {"a\nb"}, "ab"},
  };
  for (const Case& c : cases) {
    View v;
    v.reset(100, 100);
    Probe& w = v.add(std::make_unique<Probe>(Rect{0, 0, 10, 10}));
    w.initialText = c.initial;
    w.options = c.options;
    v.beginEdit(w);
    for (const std::string& t : c.typed) {
      if (t == "\b")
        v.keyCommand(KeyCommand::Backspace);
      else
        v.textInput(t);
    }
    EXPECT_EQ(v.editText(), c.expected) << c.name;
  }
}

TEST_F(ViewTest, EditEndsByCommitOrCancelAndUpDownReachTheKeyWidget) {
  Probe& field = add({0, 0, 50, 20}, "field");
  Probe& keys = add({0, 50, 50, 20}, "keys");
  keys.keys = true;
  for (KeyCommand k : {KeyCommand::Enter, KeyCommand::Tab, KeyCommand::Escape}) {
    view.beginEdit(field);
    view.textInput("9");
    view.keyCommand(KeyCommand::Up);  // passes through to the key widget, edit stays
    EXPECT_TRUE(view.editing());
    view.keyCommand(k);
    EXPECT_FALSE(view.editing());
  }
  view.keyCommand(KeyCommand::Enter);  // no edit: the key widget
  view.textInput("x");                 // no edit: ignored
  EXPECT_EQ(take(), (std::vector<std::string>{"keys key 4", "field commit 9", "keys key 4", "field commit 9",
                                              "keys key 4", "keys key 0"}));
}

TEST_F(ViewTest, ABeginEditCommitsTheRunningOneAndResetCommitsBeforeDestroying) {
  Probe& a = add({0, 0, 50, 20}, "a");
  Probe& b = add({0, 50, 50, 20}, "b");
  view.beginEdit(a);
  view.textInput("7");
  view.beginEdit(b);
  EXPECT_EQ(a.editBuffer, nullptr);
  view.textInput("8");
  view.reset(500, 400);
  EXPECT_EQ(take(), (std::vector<std::string>{"a commit 7", "b commit 8"}));
  EXPECT_TRUE(view.children.empty());
  EXPECT_FALSE(view.editing());
  EXPECT_EQ(view.width(), 500.0F);
}

TEST_F(ViewTest, ResetDuringAPressReleasesTheWidgetBeforeDestroyingIt) {
  add({0, 0, 50, 20}, "held");
  view.mouseDown({5, 5}, false, false);
  view.reset(400, 300);
  view.mouseMove({6, 6}, false);
  view.mouseUp();
  EXPECT_EQ(take(), (std::vector<std::string>{"held down 5,5", "held up"}));
}

TEST_F(ViewTest, WheelGoesToTheWidgetUnderThePointerNotTheCapture) {
  add({0, 0, 50, 50}, "a");
  add({50, 0, 50, 50}, "b");
  view.mouseDown({10, 10}, false, false);
  view.wheel({60, 10}, 2.0F, false);
  view.wheel({200, 200}, 1.0F, false);
  view.toggleHelp();
  view.wheel({60, 10}, 1.0F, false);  // help mode: ignored
  EXPECT_EQ(take(), (std::vector<std::string>{"a down 10,10", "b wheel 2"}));
}

TEST_F(ViewTest, HelpModeTargetsAndPresses) {
  Probe& helped = add({0, 0, 50, 50}, "helped");
  helped.helpText = Help{"Helped", "text"};
  add({100, 0, 50, 50}, "plain");  // no help: keeps working in help mode
  view.toggleHelp();
  view.mouseMove({10, 10}, false);
  EXPECT_EQ(view.helpTarget(), &helped);
  view.mouseDown({10, 10}, false, false);  // a control with help does nothing
  EXPECT_TRUE(view.helpMode());
  view.mouseDown({110, 10}, false, false);  // operates the help-less control
  view.mouseUp();
  EXPECT_TRUE(view.helpMode());
  view.mouseMove({300, 200}, false);
  EXPECT_EQ(view.helpTarget(), nullptr);
  view.mouseDown({300, 200}, false, false);  // empty space leaves help mode
  EXPECT_FALSE(view.helpMode());
  EXPECT_EQ(take(), (std::vector<std::string>{"helped hover 10,10", "plain down 110,10", "plain up"}));
}

TEST(HelpPanel, PlacementAndClamping) {
  struct Case {
    const char* name;
    std::optional<Rect> target;
    float h;
    Point expected;
  } cases[] = {
      {"no target: centred at 64", std::nullopt, 100, {65, 64}},
      {"centred below the target", Rect{200, 100, 60, 40}, 100, {95, 150}},
      {"above when no room below", Rect{200, 300, 60, 40}, 100, {95, 190}},
      {"left edge keeps 8", Rect{0, 100, 20, 20}, 50, {8, 130}},
      {"right edge keeps 8", Rect{380, 100, 20, 20}, 50, {122, 130}},
      {"never above 56", Rect{200, 50, 60, 300}, 80, {95, 56}},
      {"bottom clamp", std::nullopt, 360, {65, 32}},
  };
  for (const Case& c : cases) {
    const Point p = helpPanelOrigin(400, 400, c.target ? &*c.target : nullptr, c.h);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.name;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.name;
  }
}

TEST_F(ViewTest, MenuTakesMotionAndPressesAndOpeningItEndsEverythingElse) {
  Probe& w = add({0, 0, 50, 50}, "w");
  w.editable = true;
  view.mouseMove({10, 10}, false);
  view.mouseDown({10, 10}, false, false);
  view.openMenu(std::make_unique<FakeMenu>(log, false));
  EXPECT_FALSE(w.pressed);
  EXPECT_FALSE(w.hovered);
  view.mouseMove({10, 10}, false);
  view.wheel({10, 10}, 1, false);
  view.mouseDown({10, 10}, false, false);  // not done: stays open
  EXPECT_TRUE(view.menuOpen());
  view.openMenu(std::make_unique<FakeMenu>(log, true));  // replaces the open one
  view.mouseDown({10, 10}, false, false);
  EXPECT_FALSE(view.menuOpen());
  EXPECT_EQ(take(), (std::vector<std::string>{"w hover 10,10", "w down 10,10", "w up", "menu hover",
                                              "menu click", "menu closed", "menu click", "menu closed"}));

  view.beginEdit(w);
  view.openMenu(std::make_unique<FakeMenu>(log));
  view.toggleHelp();  // closes the menu
  EXPECT_FALSE(view.menuOpen());
  view.openMenu(std::make_unique<FakeMenu>(log));
  view.closeOverlays();
  EXPECT_FALSE(view.menuOpen());
  EXPECT_FALSE(view.helpMode());
  EXPECT_EQ(take(), (std::vector<std::string>{"w commit 1.5", "menu closed", "menu closed"}));
}

TEST_F(ViewTest, PayloadDragStartsOutsideThePressedWidgetAndDropsOnAnAcceptingOne) {
  Probe& source = add({0, 0, 50, 50}, "source");
  Probe& taker = add({100, 0, 50, 50}, "taker");
  Probe& refuser = add({200, 0, 50, 50}, "refuser");
  source.payload = Payload{"modulation", 3, "LFO"};
  taker.acceptedKind = "modulation";
  refuser.acceptedKind = "other";

  view.mouseDown({10, 10}, false, false);
  view.mouseMove({40, 10}, false);
  EXPECT_FALSE(view.payloadDragging()) << "still inside the pressed widget";
  view.mouseMove({210, 10}, false);
  EXPECT_TRUE(view.payloadDragging());
  EXPECT_EQ(view.payloadTarget(), nullptr);
  view.mouseMove({110, 10}, false);
  EXPECT_TRUE(taker.payloadHover);
  view.mouseMove({20, 10}, false);  // back over the source: no target, drag goes on
  EXPECT_FALSE(taker.payloadHover);
  EXPECT_TRUE(view.payloadDragging());
  view.mouseMove({120, 10}, false);
  view.mouseUp();
  EXPECT_FALSE(taker.payloadHover);
  EXPECT_FALSE(view.payloadDragging());
  std::vector<std::string> got = take();
  EXPECT_EQ(got.back(), "source up");
  EXPECT_EQ(got[got.size() - 2], "taker payload LFO");

  view.mouseDown({10, 10}, false, false);  // released inside the source: nothing delivered
  view.mouseMove({30, 10}, false);
  view.mouseUp();
  EXPECT_EQ(take(), (std::vector<std::string>{"source down 10,10", "source drag 30,10", "source up"}));
}

TEST_F(ViewTest, FileDragsPreferTheWidgetUnderThePointerThenTheTopmostAnywhere) {
  Probe& low = add({0, 0, 50, 50}, "low");
  Probe& high = add({100, 0, 50, 50}, "high");
  Probe& plain = add({200, 0, 50, 50}, "plain");
  const std::vector<std::string> paths{"/tmp/a.txt", "/tmp/b.txt"};
  EXPECT_FALSE(view.fileDragOver({10, 10}, paths));
  low.filesAnywhere = true;
  high.filesAnywhere = true;
  EXPECT_TRUE(view.fileDragOver({210, 10}, paths));
  EXPECT_EQ(view.fileTarget(), &high);
  plain.filesHere = true;
  EXPECT_TRUE(view.fileDragOver({210, 10}, paths));
  EXPECT_TRUE(plain.fileHover);
  EXPECT_FALSE(high.fileHover);
  view.fileDragLeave();
  EXPECT_FALSE(plain.fileHover);
  EXPECT_TRUE(view.fileDrop({10, 10}, paths));  // low declines here, high takes it anywhere
  EXPECT_FALSE(high.fileHover);
  view.toggleHelp();
  EXPECT_FALSE(view.fileDrop({210, 10}, paths)) << "no target in help mode";
  EXPECT_EQ(take(), (std::vector<std::string>{"high files 2"}));
}

TEST(ViewPool, FramebufferRecordsComeBackInOrderAfterReset) {
  View view;
  Framebuffer* first = &view.framebuffer();
  Framebuffer* second = &view.framebuffer();
  EXPECT_NE(first, second);
  view.reset(10, 10);
  EXPECT_EQ(&view.framebuffer(), first);
  EXPECT_EQ(&view.framebuffer(), second);
  EXPECT_NE(&view.framebuffer(), second);
}

}  // namespace
}  // namespace kit::ui
