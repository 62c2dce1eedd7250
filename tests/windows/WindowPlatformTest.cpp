// The editor window's Windows specifics on real windows and WGL: the mended context
// creation gives the requested core profile, showing never takes the keyboard focus,
// and the focus goes back to the host's window on request.
#include "OffscreenGl.h"
#include "kit/ui/draw/GlLoader.h"
#include "kit/ui/window/WindowPlatform.h"

#include <windows.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

namespace {

TEST(WglBackend, CreatesTheRequestedCoreProfileContext) {
  OffscreenGl gl;  // asks for 3.3 core, as the editor does
  ASSERT_TRUE(gl.ok());
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(kit::ui::glVersionAtLeast33(version)) << version;
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_EQ(profile & GL_CONTEXT_CORE_PROFILE_BIT, GL_CONTEXT_CORE_PROFILE_BIT) << version;
  EXPECT_NE(gl.vg(), nullptr);
}

PuglStatus ignoreEvents(PuglView*, const PuglEvent*) { return PUGL_SUCCESS; }

// A host's top-level window with the keyboard focus, and an editor view inside it.
// Never shown: without a window manager Wine waits 2 s for a shown top-level window
// to be released when it goes away.
struct HostAndEditor {
  HWND host = nullptr;
  PuglWorld* world = nullptr;
  PuglView* view = nullptr;

  HostAndEditor() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KitFocusTestHost";
    RegisterClassW(&wc);
    host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP, 0, 0, 500, 400, nullptr, nullptr,
                           wc.hInstance, nullptr);
    SetForegroundWindow(host);
    SetFocus(host);
    world = puglNewWorld(PUGL_MODULE, PuglWorldFlags{});
    view = puglNewView(world);
    puglSetBackend(view, kit::ui::glBackend());
    puglSetEventFunc(view, ignoreEvents);
    puglSetSizeHint(view, PUGL_DEFAULT_SIZE, 320, 200);
    puglSetViewHint(view, PUGL_USE_COMPAT_PROFILE, PUGL_FALSE);
    puglSetViewHint(view, PUGL_CONTEXT_VERSION_MAJOR, 3);
    puglSetViewHint(view, PUGL_CONTEXT_VERSION_MINOR, 3);
    puglSetParentWindow(view, reinterpret_cast<PuglNativeView>(host));
  }
  ~HostAndEditor() {
    puglFreeView(view);
    puglFreeWorld(world);
    DestroyWindow(host);
  }
  HWND editor() const { return reinterpret_cast<HWND>(puglGetNativeView(view)); }
  void pump() const {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
};

TEST(EditorWindow, ShowsWithoutTakingTheFocusAndReturnsIt) {
  HostAndEditor windows;
  ASSERT_NE(windows.host, nullptr);
  ASSERT_EQ(puglRealize(windows.view), PUGL_SUCCESS);
  ASSERT_EQ(GetFocus(), windows.host);

  kit::ui::showPassive(windows.view);
  windows.pump();
  EXPECT_TRUE(GetWindowLongW(windows.editor(), GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(puglGetVisible(windows.view));
  EXPECT_EQ(GetFocus(), windows.host);  // the host keeps its keyboard

  // A text edit took the focus; once it ends the host gets it back.
  SetFocus(windows.editor());
  ASSERT_EQ(GetFocus(), windows.editor());
  kit::ui::returnFocusToParent(windows.view);
  EXPECT_EQ(GetFocus(), windows.host);

  // Without the focus nothing moves: another window keeps it.
  HWND other = CreateWindowExW(0, L"KitFocusTestHost", L"other", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                               windows.host, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetFocus(other);
  kit::ui::returnFocusToParent(windows.view);
  EXPECT_EQ(GetFocus(), other);
  DestroyWindow(other);
}

}  // namespace
