#pragma once
// The editor's exchanges with the rest of the desktop: files dropped onto the editor,
// clipboard text for pasting, and a modal open-file dialog. One implementation file per
// platform; all of it runs on the host's user-interface thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {

using PathList = std::vector<std::filesystem::path>;

// Bound to the editor window. x, y are client coordinates in native pixels.
struct DropCallbacks {
  std::function<bool(double x, double y, const PathList& paths)> filesOver;
  std::function<void()> filesLeave;
  std::function<bool(double x, double y, const PathList& paths)> filesDrop;
};

// Makes a native window accept dropped files for as long as the object lives; the
// destructor undoes every step of the registration.
class DropRegistration {
public:
  DropRegistration(void* nativeWindow, DropCallbacks callbacks);
  ~DropRegistration();
  DropRegistration(const DropRegistration&) = delete;
  DropRegistration& operator=(const DropRegistration&) = delete;
  // Handles what arrived for the registration since the last call (every tick); where
  // the system delivers drops on its own (Windows), nothing.
  void poll();

  struct Impl;

private:
  std::unique_ptr<Impl> impl;
};

// The clipboard's text as UTF-8; empty when there is none or it cannot be read.
std::string clipboardText();

// Clipboard text for one paste. Where the clipboard answers at once (Windows) the text
// is there at the first poll; on X11 the owner of CLIPBOARD is asked on an X connection
// of our own and poll brings its answer (8-bit text of at most 1 MiB, no INCR) within
// 2 s, or nothing.
class ClipboardReader {
public:
  ClipboardReader();
  ~ClipboardReader();
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;

  // Asks for the text; replaces a request still waiting.
  void request();
  // The text once it arrived, once per request; nothing while waiting or when the
  // clipboard is empty, refuses or does not answer in time.
  std::optional<std::string> poll();

  struct Impl;

private:
  std::unique_ptr<Impl> impl;
};

// An open-file dialog over the editor's top-level window, offering one file type
// (filterName as shown, filterSpec such as "*.wav;*.flac", both UTF-8). Where the
// system's dialog is modal (Windows), open returns once it is closed; elsewhere the
// dialog runs beside the host's loop and poll is asked every tick.
class FileDialog {
public:
  // unavailable: no service for a dialog answered (nothing was shown).
  enum class State { running, chosen, closed, unavailable };
  // Null when no dialog can be created.
  static std::unique_ptr<FileDialog> open(void* nativeWindow, std::string_view filterName,
                                          std::string_view filterSpec);
  // Closes a dialog that still runs.
  virtual ~FileDialog() = default;
  // running, then once chosen (with the path) or closed (cancelled or failed).
  virtual State poll(std::filesystem::path& chosen) = 0;
  // What the user is told when no dialog can be shown here.
  static std::string_view unavailableReason();
};

// Asks a modal dialog that runs now, further up this thread's stack, to close (its open
// then returns soon); nothing where dialogs are not modal.
void closeModalFileDialog();

// Runs the system's modal open-file dialog over the editor's top-level window, offering
// one file type (filterName as shown, filterSpec such as "*.wav;*.flac", both UTF-8).
// Returns the chosen path, or nothing when cancelled or unavailable.
std::optional<std::filesystem::path> openFileDialog(void* ownerNativeWindow, std::string_view filterName,
                                                    std::string_view filterSpec);

}  // namespace kit::ui
