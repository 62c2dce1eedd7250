// Windows specifics of the editor window, working around two defects of the Pugl
// copy's WGL back end without editing it:
//  - it swaps the core and compatibility profile bits of the context request, and
//  - after creating the requested context it replaces it by a legacy one (leaking it).
// Our back end keeps Pugl's configure, destroy, enter and leave, and creates the
// context itself. And Pugl's show takes the keyboard focus: ours shows passively.
#include "kit/ui/window/WindowPlatform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

extern "C" {
#include "types.h"  // Pugl's view record (PuglViewImpl)
#include "win.h"    // Pugl's Windows internals (hwnd, hdc, pixel format), puglWinCreateWindow
}

namespace kit::ui {

namespace {

constexpr int kContextMajorVersion = 0x2091;   // WGL_CONTEXT_MAJOR_VERSION_ARB
constexpr int kContextMinorVersion = 0x2092;   // WGL_CONTEXT_MINOR_VERSION_ARB
constexpr int kContextFlags = 0x2094;          // WGL_CONTEXT_FLAGS_ARB
constexpr int kContextProfileMask = 0x9126;    // WGL_CONTEXT_PROFILE_MASK_ARB
constexpr int kCoreProfileBit = 0x1;           // WGL_CONTEXT_CORE_PROFILE_BIT_ARB
constexpr int kCompatibilityProfileBit = 0x2;  // WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB
constexpr int kDebugContextBit = 0x1;          // WGL_CONTEXT_DEBUG_BIT_ARB

// The surface record Pugl's configure step allocates in view->impl->surface (its
// layout in the copy's win_gl.c): the WGL extension functions it found, then the context.
struct WglSurface {
  BOOL(WINAPI* choosePixelFormat)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
  HGLRC(WINAPI* createContextAttribs)(HDC, HGLRC, const int*);
  BOOL(WINAPI* swapInterval)(int);
  HGLRC context;
};

PuglStatus createContext(PuglView* view) {
  PuglInternals* const impl = view->impl;
  auto* const surface = static_cast<WglSurface*>(impl->surface);
  if (!surface) return PUGL_CREATE_CONTEXT_FAILED;

  if (const PuglStatus status = puglWinCreateWindow(view, "Pugl", &impl->hwnd, &impl->hdc)) return status;
  if (!SetPixelFormat(impl->hdc, impl->pfId, &impl->pfd)) {
    ReleaseDC(impl->hwnd, impl->hdc);
    DestroyWindow(impl->hwnd);
    impl->hwnd = nullptr;
    impl->hdc = nullptr;
    return PUGL_SET_FORMAT_FAILED;
  }

  if (surface->createContextAttribs) {
    const int attributes[] = {
        kContextMajorVersion,
        view->hints[PUGL_CONTEXT_VERSION_MAJOR],
        kContextMinorVersion,
        view->hints[PUGL_CONTEXT_VERSION_MINOR],
        kContextFlags,
        view->hints[PUGL_USE_DEBUG_CONTEXT] ? kDebugContextBit : 0,
        kContextProfileMask,
        view->hints[PUGL_USE_COMPAT_PROFILE] ? kCompatibilityProfileBit : kCoreProfileBit,
        0};
    surface->context = surface->createContextAttribs(impl->hdc, nullptr, attributes);
  } else {
    // A driver without the extension only has legacy contexts; the GL loader's
    // version check then decides whether the editor can draw.
    surface->context = wglCreateContext(impl->hdc);
  }
  if (!surface->context) return PUGL_CREATE_CONTEXT_FAILED;

  wglMakeCurrent(impl->hdc, surface->context);
  const int swapInterval = view->hints[PUGL_SWAP_INTERVAL];
  if (surface->swapInterval && swapInterval != PUGL_DONT_CARE) surface->swapInterval(swapInterval);
  return PUGL_SUCCESS;
}

}  // namespace

const PuglBackend* glBackend() {
  static const PuglBackend backend = [] {
    PuglBackend mended = *puglGlBackend();
    mended.create = createContext;
    return mended;
  }();
  return &backend;
}

void showPassive(PuglView* view) {
  const auto window = reinterpret_cast<HWND>(puglGetNativeView(view));
  if (!window) return;
  ShowWindow(window, SW_SHOWNA);  // WM_SHOWWINDOW makes Pugl mark the view visible
}

void returnFocusToParent(PuglView* view) {
  const auto window = reinterpret_cast<HWND>(puglGetNativeView(view));
  if (!window || GetFocus() != window) return;
  if (HWND parent = GetParent(window)) SetFocus(parent);
}

std::optional<ScreenSize> screenSizeOf(PuglView* view) {
  const auto window = reinterpret_cast<HWND>(puglGetNativeView(view));
  if (!window) return std::nullopt;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return std::nullopt;
  const RECT& work = info.rcWork;  // without the task bar
  if (work.right <= work.left || work.bottom <= work.top) return std::nullopt;
  return ScreenSize{static_cast<uint32_t>(work.right - work.left),
                    static_cast<uint32_t>(work.bottom - work.top)};
}

}  // namespace kit::ui
