/*
 * Runs the Windows open-file dialog modally and hands its result on through the polled FileDialog
 * interface. FileDialog::open returns only after the Show in openFileDialog has ended, so the
 * object it gives back merely holds the answer for poll. While Show runs, showing points to the
 * dialog, and closeModalFileDialog can end it from code called inside the message loop.
 */
#include "kit/plugin/Utf16_win32.h"
#include "kit/ui/desktop/DesktopBridge.h"

#include <objbase.h>
#include <shobjidl.h>

#include <utility>

namespace kit::ui {
namespace {

// The dialog whose Show runs now (main thread only).
IFileOpenDialog* showing = nullptr;

}  // namespace

void closeModalFileDialog() {
  // Makes the running Show return an error, so openFileDialog gives back no path and restores
  // showing itself.
  if (showing) showing->Close(HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

std::optional<std::filesystem::path> openFileDialog(void* ownerNativeWindow, std::string_view filterName,
                                                    std::string_view filterSpec) {
  // Fails when the thread already uses another COM mode; COM still works then, and only a
  // successful call may be balanced by CoUninitialize below.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<std::filesystem::path> result;
  IFileOpenDialog* dialog = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                 reinterpret_cast<void**>(&dialog)))) {
    const std::wstring name = utf8ToWide(filterName);
    const std::wstring patterns = utf8ToWide(filterSpec);
    const COMDLG_FILTERSPEC filter{name.c_str(), patterns.c_str()};
    dialog->SetFileTypes(1, &filter);
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST);
    // The editor may be a child window; the dialog is owned by its top-level ancestor.
    HWND owner = GetAncestor(static_cast<HWND>(ownerNativeWindow), GA_ROOT);
    // Show runs a message loop in which another dialog may open, so the outer one is put back
    // afterwards.
    IFileOpenDialog* outer = std::exchange(showing, dialog);
    const HRESULT shown = dialog->Show(owner);
    showing = outer;
    if (SUCCEEDED(shown)) {
      IShellItem* item = nullptr;
      if (SUCCEEDED(dialog->GetResult(&item)) && item) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
          result = std::filesystem::path(std::wstring(path));
          CoTaskMemFree(path);
        }
        item->Release();
      }
    }
    dialog->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

namespace {

// The modal dialog has already run: its answer waits for the first poll.
class FinishedDialog final : public FileDialog {
public:
  explicit FinishedDialog(std::optional<std::filesystem::path> result) : result_(std::move(result)) {}
  State poll(std::filesystem::path& chosen) override {
    // No path, as after a cancel, reads as closed.
    if (!result_) return State::closed;
    chosen = *result_;
    return State::chosen;
  }

private:
  std::optional<std::filesystem::path> result_;
};

}  // namespace

std::string_view FileDialog::unavailableReason() { return "The system's file dialog could not be opened"; }

std::unique_ptr<FileDialog> FileDialog::open(void* nativeWindow, std::string_view filterName,
                                             std::string_view filterSpec) {
  return std::make_unique<FinishedDialog>(openFileDialog(nativeWindow, filterName, filterSpec));
}

}  // namespace kit::ui
