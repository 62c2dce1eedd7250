/*
 * Reads the file list out of an OLE drag and passes it to the editor's callbacks. DragEnter reads
 * the list once and keeps it in dragged, DragOver asks the callbacks about it at each point, and
 * DragLeave and Drop clear it. The answer goes back as the copy effect or none. Once callbacks is
 * null, drags are still answered, but without effect.
 */
#include "kit/ui/desktop/DropTarget_win32.h"

namespace kit::ui {

PathList readDropFiles(HDROP drop) {
  PathList paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);  // without the final zero
    std::wstring path(length, L'\0');
    // The size given counts the final zero, which lands on the string's own terminator: a
    // 12-character path passes 13.
    DragQueryFileW(drop, i, path.data(), length + 1);
    paths.emplace_back(std::move(path));
  }
  return paths;
}

namespace {

// The files an OLE data object carries as CF_HDROP; empty when it carries none.
PathList filesOf(IDataObject* data) {
  PathList paths;
  if (!data) return paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data->GetData(&format, &medium) != S_OK) return paths;
  if (void* locked = GlobalLock(medium.hGlobal)) {
    paths = readDropFiles(static_cast<HDROP>(locked));
    GlobalUnlock(medium.hGlobal);
  }
  // Whoever receives the medium must release it, also when the lock failed.
  ReleaseStgMedium(&medium);
  return paths;
}

}  // namespace

DropTarget::DropTarget(HWND window_, const DropCallbacks* callbacks_)
    : window(window_), callbacks(callbacks_) {}

HRESULT STDMETHODCALLTYPE DropTarget::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DropTarget::AddRef() { return ++references; }

ULONG STDMETHODCALLTYPE DropTarget::Release() {
  // Kept in a local because the member is gone after delete.
  const ULONG left = --references;
  if (left == 0) delete this;
  return left;
}

POINT DropTarget::toClient(POINTL point) const {
  POINT p{point.x, point.y};
  ScreenToClient(window, &p);
  return p;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                                DWORD* effect) {
  // OLE passes no data object to DragOver, so the list is kept for it.
  dragged = filesOf(data);
  return DragOver(keyState, point, effect);
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  const POINT p = toClient(point);
  const bool accepted =
      callbacks && !dragged.empty() && callbacks->filesOver && callbacks->filesOver(p.x, p.y, dragged);
  if (effect) *effect = accepted ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() {
  dragged.clear();
  if (callbacks && callbacks->filesLeave) callbacks->filesLeave();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  const PathList files = filesOf(data);
  const POINT p = toClient(point);
  const bool dropped =
      callbacks && !files.empty() && callbacks->filesDrop && callbacks->filesDrop(p.x, p.y, files);
  if (effect) *effect = dropped ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  dragged.clear();
  return S_OK;
}

}  // namespace kit::ui
