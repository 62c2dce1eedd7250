#pragma once
// The OLE drop target of an editor window (Windows only): answers the system's drag loop
// with the hover feedback the editor's widgets give, and delivers dropped files.
#include "kit/ui/desktop/DesktopBridge.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

namespace kit::ui {

// The files of a shell drop handle, in the order the shell delivers them.
PathList readDropFiles(HDROP drop);

// COM objects are deleted by their own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Reference counted (starts at 1, deletes itself at 0); the count is a plain counter
// because OLE calls the target only on the window's thread (single-threaded apartment).
class DropTarget final : public IDropTarget {
public:
  DropTarget(HWND window, const DropCallbacks* callbacks);

  // Called by the registration when it goes away; afterwards every answer is "no drop".
  void detach() { callbacks = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
  ~DropTarget() = default;
  POINT toClient(POINTL point) const;

  HWND window;
  const DropCallbacks* callbacks;
  ULONG references = 1;
  PathList dragged;  // files of the drag in progress
};

#pragma GCC diagnostic pop

}  // namespace kit::ui
