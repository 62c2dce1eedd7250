// Dropped files reach an editor window two ways: OLE drag and drop (with hover
// feedback while the drag is over the window) and, where OLE is unavailable on the
// host's thread, the shell's WM_DROPFILES message through a window subclass.
#include "kit/ui/desktop/DropTarget_win32.h"

#include <commctrl.h>

namespace kit::ui {

namespace {
constexpr UINT_PTR kSubclassId = 0x6B697466;  // "kitf"
}

struct DropRegistration::Impl {
  HWND window = nullptr;
  DropCallbacks callbacks;
  bool oleInitialised = false;
  DropTarget* target = nullptr;  // registered with OLE, or null

  static LRESULT CALLBACK subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR refData);
};

LRESULT CALLBACK DropRegistration::Impl::subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                      UINT_PTR id, DWORD_PTR refData) {
  auto* self = reinterpret_cast<Impl*>(refData);
  switch (message) {
  case WM_DROPFILES: {
    const auto drop = reinterpret_cast<HDROP>(wParam);
    POINT p{};
    DragQueryPoint(drop, &p);  // client coordinates
    const PathList paths = readDropFiles(drop);
    DragFinish(drop);
    if (!paths.empty() && self->callbacks.filesDrop) self->callbacks.filesDrop(p.x, p.y, paths);
    return 0;
  }
  case WM_NCDESTROY:
    RemoveWindowSubclass(hwnd, &Impl::subclassProc, id);
    return DefSubclassProc(hwnd, message, wParam, lParam);
  default: return DefSubclassProc(hwnd, message, wParam, lParam);
  }
}

DropRegistration::DropRegistration(void* nativeWindow, DropCallbacks callbacks)
    : impl(std::make_unique<Impl>()) {
  impl->window = static_cast<HWND>(nativeWindow);
  impl->callbacks = std::move(callbacks);
  SetWindowSubclass(impl->window, &Impl::subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(impl.get()));
  DragAcceptFiles(impl->window, TRUE);

  // Fails on a host thread in a multi-threaded apartment; the message path still works.
  const HRESULT ole = OleInitialize(nullptr);
  impl->oleInitialised = (ole == S_OK || ole == S_FALSE);
  if (impl->oleInitialised) {
    auto* target = new DropTarget(impl->window, &impl->callbacks);
    if (RegisterDragDrop(impl->window, target) == S_OK)
      impl->target = target;
    else
      target->Release();
  }
}

DropRegistration::~DropRegistration() {
  if (impl->target) {
    RevokeDragDrop(impl->window);
    impl->target->detach();  // OLE may still hold a reference
    impl->target->Release();
  }
  if (impl->oleInitialised) OleUninitialize();
  DragAcceptFiles(impl->window, FALSE);
  RemoveWindowSubclass(impl->window, &Impl::subclassProc, kSubclassId);
}

// OLE and the window procedure deliver drops while the host's loop runs.
void DropRegistration::poll() {}

}  // namespace kit::ui
