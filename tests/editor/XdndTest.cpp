// Files dragged onto the editor through XDND from another X client: a synthetic source
// on its own connection against the test plug-in's editor with a widget taking files.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "kit/ui/window/Pugl.h"
#include "kit/ui/view/View.h"
#include "tests/editor/EditorRig.h"
#include "tests/editor/XdndSource.h"

namespace kit::editortest {
namespace {

constexpr ui::Rect takerRect{40, 160, 120, 80};

// Takes ".wav" files over its bounds and records what it was offered and given.
class FileTaker : public ui::Widget {
public:
  FileTaker() : Widget(takerRect) {}
  void draw(NVGcontext*) override {}
  bool acceptsFiles(ui::FilePaths paths) const override {
    offered.assign(paths.begin(), paths.end());
    for (const std::string& path : paths)
      if (!path.ends_with(".wav")) return false;
    return true;
  }
  void dropFiles(ui::FilePaths paths) override { dropped.emplace_back(paths.begin(), paths.end()); }
  mutable std::vector<std::string> offered;
  std::vector<std::vector<std::string>> dropped;
};

class Xdnd : public ::testing::Test {
protected:
  void SetUp() override {
    KIT_NEED_DISPLAY();
    rig = std::make_unique<EditorRig>();
    ASSERT_TRUE(rig->open());
    rig->session->onStep = [this] {
      rig->parent->pump();
      source.pump();
    };
    rig->run(100);
    taker = &rig->window().view().add(std::make_unique<FileTaker>());
    rig->plugin->history.clear();
  }
  // The root position of a logical point of the editor.
  std::pair<int, int> rootOf(float x, float y) {
    Display* d = XOpenDisplay(nullptr);
    int rx = 0, ry = 0;
    ::Window child = 0;
    const auto editor = static_cast<::Window>(puglGetNativeView(rig->window().puglView()));
    XTranslateCoordinates(d, editor, DefaultRootWindow(d),
                          static_cast<int>(static_cast<double>(x) * rig->window().zoom()),
                          static_cast<int>(static_cast<double>(y) * rig->window().zoom()), &rx, &ry, &child);
    XCloseDisplay(d);
    return {rx, ry};
  }
  bool runUntil(const std::function<bool()>& done, int ms = 1500) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) rig->run(16);
    return done();
  }
  // Enter and one position at the taker's centre; true when the reply came.
  bool hoverTaker() {
    const auto [x, y] = rootOf(takerRect.x + takerRect.w / 2, takerRect.y + takerRect.h / 2);
    if (!source.enter(x, y)) return false;
    return runUntil([&] { return !source.statuses.empty(); });
  }
  ui::View& view() { return rig->window().view(); }

  std::unique_ptr<EditorRig> rig;
  XdndSource source;
  FileTaker* taker = nullptr;
};

TEST_F(Xdnd, TheEditorIsTheDeepestAwareWindowAndItsProxyAnswers) {
  source.uriList = "file:///tmp/kick.wav\r\n";
  ASSERT_TRUE(hoverTaker());
  EXPECT_EQ(source.target(), static_cast<::Window>(puglGetNativeView(rig->window().puglView())));
  EXPECT_TRUE(source.statuses[0].accepted);
  EXPECT_EQ(source.statuses[0].action,
            XInternAtom(static_cast<Display*>(rig->parent->display()), "XdndActionCopy", 0));
  EXPECT_TRUE(taker->fileHover);
  source.drop();
  ASSERT_TRUE(runUntil([&] { return source.finished.has_value(); }));
  EXPECT_TRUE(source.finished->accepted);
  EXPECT_EQ(taker->dropped, (std::vector<std::vector<std::string>>{{"/tmp/kick.wav"}}));
  EXPECT_FALSE(taker->fileHover);
  EXPECT_EQ(source.selectionRequests, 1);
}

// What reaches the widget of each list (paths), or that the drag is refused (none).
TEST_F(Xdnd, ListsAreReadAsInput) {
  struct Case {
    const char* name;
    std::string list;
    std::vector<std::string> paths;  // empty: refused, nothing dropped
  };
  const Case cases[] = {
      {"spaces and CR LF", "file:///tmp/a%20b.wav\r\nfile:///tmp/c.wav\r\n", {"/tmp/a b.wav", "/tmp/c.wav"}},
      {"accent, comment, localhost",
       "# from a test\nfile://localhost/tmp/B%C3%A4ss.wav\n",
       {"/tmp/B\xC3\xA4ss.wav"}},
      {"other host, http and bad entries skipped",
       "file://elsewhere/tmp/x.wav\nhttp://example.com/y.wav\nfile:///tmp/n%00l.wav\nfile:///tmp/%G1.wav\n"
       "tmp/relative.wav\n\nfile:///tmp/kept.wav",
       {"/tmp/kept.wav"}},
      {"none left", "file://elsewhere/tmp/x.wav\n#\n", {}},
      {"empty", "", {}},
      {"2 MiB", "file:///tmp/" + std::string(2u << 20, 'a') + ".wav\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    taker->dropped.clear();
    source.uriList = c.list;
    ASSERT_TRUE(hoverTaker());
    EXPECT_EQ(source.statuses.back().accepted, !c.paths.empty());
    source.drop();
    ASSERT_TRUE(runUntil([&] { return source.finished.has_value(); }));
    EXPECT_EQ(source.finished->accepted, !c.paths.empty());
    if (c.paths.empty())
      EXPECT_TRUE(taker->dropped.empty());
    else
      EXPECT_EQ(taker->dropped, (std::vector<std::vector<std::string>>{c.paths}));
  }
  EXPECT_TRUE(rig->plugin->history.undoSteps().empty());  // drops that change nothing record nothing
}

TEST_F(Xdnd, OnlyUriListsAreFetchedAndIncrOrSilenceIsRefused) {
  const auto [x, y] = rootOf(takerRect.x + 10, takerRect.y + 10);
  source.uriList = "file:///tmp/kick.wav\n";
  ASSERT_TRUE(source.enter(x, y, {"text/plain", "UTF8_STRING"}));
  ASSERT_TRUE(runUntil([&] { return !source.statuses.empty(); }));
  EXPECT_FALSE(source.statuses[0].accepted);
  EXPECT_EQ(source.selectionRequests, 0);
  source.leave();

  source.answerAsIncr = true;
  ASSERT_TRUE(hoverTaker());
  EXPECT_FALSE(source.statuses[0].accepted);
  source.leave();
  source.answerAsIncr = false;

  source.silent = true;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(hoverTaker());
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(source.statuses[0].accepted);
  EXPECT_GE(waited, 0.9);  // the answer waited for the data, then gave up
  source.drop();
  ASSERT_TRUE(runUntil([&] { return source.finished.has_value(); }));
  EXPECT_FALSE(source.finished->accepted);
  EXPECT_TRUE(taker->dropped.empty());
}

TEST_F(Xdnd, LeaveClearsTheMarkAndASecondEnterStartsOver) {
  source.uriList = "file:///tmp/first.wav\n";
  ASSERT_TRUE(hoverTaker());
  EXPECT_TRUE(taker->fileHover);
  source.leave();
  ASSERT_TRUE(runUntil([&] { return !taker->fileHover; }));
  EXPECT_EQ(view().fileTarget(), nullptr);

  ASSERT_TRUE(hoverTaker());
  source.uriList = "file:///tmp/second.wav\n";
  ASSERT_TRUE(hoverTaker());  // enter again without a leave
  EXPECT_EQ(source.selectionRequests, 3);
  EXPECT_EQ(taker->offered, std::vector<std::string>{"/tmp/second.wav"});
  // Outside the widget: refused, and the mark goes.
  const auto [ox, oy] = rootOf(takerRect.x + takerRect.w + 20, takerRect.y + 10);
  source.position(ox, oy);
  ASSERT_TRUE(runUntil([&] { return source.statuses.size() == 2; }));
  EXPECT_FALSE(source.statuses[1].accepted);
  EXPECT_FALSE(taker->fileHover);
  source.leave();
}

TEST_F(Xdnd, PositionsAreReadInLogicalPixelsAtAZoom) {
  rig->plugin->setZoom(1.5);
  rig->run(100);
  source.uriList = "file:///tmp/kick.wav\n";
  // Just inside the right edge at 1.5, which at zoom 1 would lie far outside.
  const auto [x, y] = rootOf(takerRect.x + takerRect.w - 2, takerRect.y + takerRect.h - 2);
  ASSERT_TRUE(source.enter(x, y));
  ASSERT_TRUE(runUntil([&] { return !source.statuses.empty(); }));
  EXPECT_TRUE(source.statuses[0].accepted);
  const auto [ox, oy] = rootOf(takerRect.x + takerRect.w + 1, takerRect.y + 10);
  source.position(ox, oy);
  ASSERT_TRUE(runUntil([&] { return source.statuses.size() == 2; }));
  EXPECT_FALSE(source.statuses[1].accepted);
  source.leave();
}

}  // namespace
}  // namespace kit::editortest
