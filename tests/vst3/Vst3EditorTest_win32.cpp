// The plug-in's VST3 editor view on Windows (under Wine), in a real Win32 parent:
// size before attached, attaching to an HWND, its ticks from a thread timer, resizing
// through onSize, removing and attaching again, and the host's context menu items chosen
// in the editor's own menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/vst3/Vst3Rig.h"
#include "tools/vst3host/MainLoop.h"

namespace {

using namespace Steinberg;

// The host's window, shown so the editor inside it draws; one for the whole program.
HWND hostWindow() {
  static const HWND window = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KitVst3TestHost";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1200,
                           900, nullptr, nullptr, wc.hInstance, nullptr);
  }();
  return window;
}

std::vector<HWND> children() {
  std::vector<HWND> found;
  for (HWND c = GetWindow(hostWindow(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) found.push_back(c);
  return found;
}

// A click of one mouse button at (x, y) in the editor's window, and its handling.
void click(HWND window, int x, int y, UINT down, UINT up) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(window, WM_MOUSEMOVE, 0, at);
  PostMessageW(window, down, 0, at);
  PostMessageW(window, up, 0, at);
  kit::vst3host::dispatchMessages(150);
}

struct Vst3EditorWin32 : kit::vst3test::Vst3Rig {
  kit::vst3host::PlugFrame frame;
  IPlugView* view = nullptr;

  void SetUp() override {
    Vst3Rig::SetUp();
    ASSERT_NE(hostWindow(), nullptr);
    view = controller().createView("editor");
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
  }
  void TearDown() override {
    view->removed();
    view->setFrame(nullptr);
    view->release();
    Vst3Rig::TearDown();
    EXPECT_EQ(frame.refs(), 1u);
  }
};

TEST_F(Vst3EditorWin32, AttachesToAnHwndResizesAndRemoves) {
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);  // before attached
  EXPECT_EQ(size.getWidth(), 880);
  EXPECT_EQ(size.getHeight(), 600);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  EXPECT_EQ(view->attached(hostWindow(), kPlatformTypeX11EmbedWindowID), kResultFalse);
  ASSERT_EQ(view->attached(hostWindow(), kPlatformTypeHWND), kResultOk);
  EXPECT_EQ(view->attached(hostWindow(), kPlatformTypeHWND), kResultFalse);
  kit::vst3host::dispatchMessages(300);  // the editor ticks from its thread timer
  ASSERT_EQ(children().size(), 1u);

  ViewRect larger{0, 0, 1000, 700};
  EXPECT_EQ(view->onSize(&larger), kResultOk);
  kit::vst3host::dispatchMessages(100);
  RECT client{};
  GetClientRect(children()[0], &client);
  EXPECT_EQ(client.right - client.left, 1000);
  EXPECT_EQ(client.bottom - client.top, 700);

  EXPECT_EQ(view->removed(), kResultOk);
  kit::vst3host::dispatchMessages(50);
  EXPECT_TRUE(children().empty());
  ASSERT_EQ(view->attached(hostWindow(), kPlatformTypeHWND), kResultOk);  // the same view again
  kit::vst3host::dispatchMessages(100);
  EXPECT_EQ(children().size(), 1u);
}

TEST_F(Vst3EditorWin32, TheHostsMenuItemsAreChosenInTheEditorsMenu) {
  kit::vst3host::MenuTarget target;
  handler.menu.add("Automate", 21, 0, &target);
  handler.menu.add("Learn", 22, 0, &target);
  ASSERT_EQ(view->attached(hostWindow(), kPlatformTypeHWND), kResultOk);
  kit::vst3host::dispatchMessages(300);
  ASSERT_EQ(children().size(), 1u);
  constexpr int x = 476, y = 426 + 16;  // the Delta toggle; its menu opens here
  click(children()[0], x, y, WM_RBUTTONDOWN, WM_RBUTTONUP);
  EXPECT_EQ(handler.menuRequests.size(), 1u);
  click(children()[0], x + 40, y + 5 + 26 + 9 + 26 + 13, WM_LBUTTONDOWN, WM_LBUTTONUP);  // Learn
  EXPECT_EQ(target.executed, std::vector<Steinberg::int32>{22});
  EXPECT_EQ(handler.menu.refs(), 1u);
  EXPECT_EQ(handler.menu.popups, 0);
}

}  // namespace
