// Dropped files through both paths (OLE drop target, WM_DROPFILES subclass), the
// registration's set-up and tear-down, the clipboard and the open-file dialog, on real
// Win32 windows.
#include "kit/plugin/Utf16_win32.h"
#include "kit/ui/desktop/DropTarget_win32.h"
#include "tests/windows/ClipboardData.h"
#include "tests/windows/DropData.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <fstream>
#include <optional>
#include <thread>

namespace {

using kit::test::FileData;
using kit::test::makeDropHandle;
using kit::test::putOnClipboard;
using kit::ui::DropCallbacks;
using kit::ui::DropRegistration;
using kit::ui::DropTarget;
using kit::ui::PathList;

// A plain top-level window at a known place on the screen.
struct TestWindow {
  HWND hwnd = nullptr;
  TestWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KitDropTestWindow";
    RegisterClassW(&wc);  // fails harmlessly when already registered
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"drop test", WS_OVERLAPPEDWINDOW, 40, 30, 400, 300, nullptr,
                           nullptr, wc.hInstance, nullptr);
  }
  ~TestWindow() { DestroyWindow(hwnd); }
  POINTL screenPoint(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return {p.x, p.y};
  }
};

// What the callbacks saw.
struct Recorder {
  bool accept = true;
  int overs = 0, leaves = 0, drops = 0;
  double x = -1, y = -1;
  PathList paths;
  DropCallbacks callbacks() {
    return {[this](double px, double py, const PathList& p) {
              ++overs;
              x = px;
              y = py;
              paths = p;
              return accept;
            },
            [this] { ++leaves; },
            [this](double px, double py, const PathList& p) {
              ++drops;
              x = px;
              y = py;
              paths = p;
              return accept;
            }};
  }
};

const std::vector<std::wstring> kFiles = {L"C:\\users\\J\u00F6rg\\Bass \u4F4E\u97F3.wav", L"D:\\kick.flac"};

PathList asPaths(const std::vector<std::wstring>& files) { return PathList(files.begin(), files.end()); }

TEST(FileDrop, MessagePathDeliversFilesAtTheDropPoint) {
  TestWindow window;
  ASSERT_NE(window.hwnd, nullptr);
  Recorder seen;
  DropRegistration registration(window.hwnd, seen.callbacks());
  EXPECT_TRUE(GetWindowLongW(window.hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

  const HGLOBAL drop = makeDropHandle(kFiles, {17, 42});
  EXPECT_EQ(SendMessageW(window.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
  EXPECT_EQ(seen.drops, 1);
  EXPECT_EQ(seen.overs, 0);
  EXPECT_EQ(seen.x, 17);
  EXPECT_EQ(seen.y, 42);
  EXPECT_EQ(seen.paths, asPaths(kFiles));
  EXPECT_EQ(kit::wideToUtf8(seen.paths[0].wstring()),
            "C:\\users\\J\xC3\xB6rg\\Bass \xE4\xBD\x8E\xE9\x9F\xB3.wav");
}

TEST(FileDrop, DropTargetGivesHoverFeedbackAndDrops) {
  TestWindow window;
  ASSERT_NE(window.hwnd, nullptr);
  Recorder seen;
  const DropCallbacks callbacks = seen.callbacks();
  auto* target = new DropTarget(window.hwnd, &callbacks);
  FileData files(kFiles), nothing({});
  DWORD effect = 0;

  // Over a widget that takes files: copy, at client coordinates.
  EXPECT_EQ(target->DragEnter(&files, 0, window.screenPoint(30, 60), &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(seen.x, 30);
  EXPECT_EQ(seen.y, 60);
  EXPECT_EQ(seen.paths, asPaths(kFiles));

  // Over one that does not: no drop effect; leaving tells the window.
  seen.accept = false;
  target->DragOver(0, window.screenPoint(200, 100), &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(seen.x, 200);
  target->DragLeave();
  EXPECT_EQ(seen.leaves, 1);

  // Dropping reads the files again from the data object.
  seen.accept = true;
  target->DragEnter(&files, 0, window.screenPoint(5, 6), &effect);
  EXPECT_EQ(target->Drop(&files, 0, window.screenPoint(7, 8), &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(seen.drops, 1);
  EXPECT_EQ(seen.x, 7);
  EXPECT_EQ(seen.y, 8);

  // Data without files is never offered to the widgets.
  const int oversBefore = seen.overs;
  target->DragEnter(&nothing, 0, window.screenPoint(5, 6), &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  target->Drop(&nothing, 0, window.screenPoint(5, 6), &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(seen.overs, oversBefore);
  EXPECT_EQ(seen.drops, 1);

  // Once detached (the window went away while OLE still holds it): nothing reaches it.
  target->detach();
  target->DragEnter(&files, 0, window.screenPoint(5, 6), &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  target->Drop(&files, 0, window.screenPoint(5, 6), &effect);
  EXPECT_EQ(seen.drops, 1);

  void* unknown = nullptr;
  EXPECT_EQ(target->QueryInterface(IID_IDropTarget, &unknown), S_OK);
  EXPECT_EQ(unknown, static_cast<IDropTarget*>(target));
  EXPECT_EQ(target->QueryInterface(IID_IDataObject, &unknown), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);
  EXPECT_EQ(target->Release(), 1u);
  EXPECT_EQ(target->Release(), 0u);
}

TEST(FileDrop, RegistrationIsUndoneCompletelyAndCanBeRepeated) {
  TestWindow window;
  ASSERT_NE(window.hwnd, nullptr);
  Recorder seen;
  for (int round = 0; round < 2; ++round) {  // a second realize registers afresh
    DropRegistration registration(window.hwnd, seen.callbacks());
    FileData files(kFiles);
    auto* other = new DropTarget(window.hwnd, nullptr);
    EXPECT_EQ(RegisterDragDrop(window.hwnd, other), DRAGDROP_E_ALREADYREGISTERED) << round;
    other->Release();
  }
  EXPECT_EQ(RevokeDragDrop(window.hwnd), DRAGDROP_E_NOTREGISTERED);
  EXPECT_FALSE(GetWindowLongW(window.hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  SendMessageW(window.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDropHandle(kFiles, {1, 1})), 0);
  EXPECT_EQ(seen.drops, 0);  // the subclass is gone too
}

TEST(FileDrop, WithoutOleTheMessagePathStillWorks) {
  // A host thread in a multi-threaded apartment: OleInitialize fails there.
  std::thread host([] {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    {
      TestWindow window;
      ASSERT_NE(window.hwnd, nullptr);
      Recorder seen;
      DropRegistration registration(window.hwnd, seen.callbacks());
      EXPECT_EQ(RevokeDragDrop(window.hwnd), DRAGDROP_E_NOTREGISTERED);
      SendMessageW(window.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDropHandle(kFiles, {3, 4})), 0);
      EXPECT_EQ(seen.drops, 1);
      EXPECT_EQ(seen.paths, asPaths(kFiles));
    }
    CoUninitialize();
  });
  host.join();
}

TEST(Clipboard, ReadsUnicodeTextAsUtf8) {
  putOnClipboard(L"-3,5 dB \u00E9\u4F4E");
  EXPECT_EQ(kit::ui::clipboardText(), "-3,5 dB \xC3\xA9\xE4\xBD\x8E");  // every character kept

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(kit::ui::clipboardText(), "");
}

}  // namespace

namespace {

// The dialog a thread of this process opened last, or null.
HWND findDialog(DWORD thread) {
  struct Search {
    DWORD thread;
    HWND found = nullptr;
  } search{thread};
  EnumThreadWindows(
      thread,
      [](HWND w, LPARAM data) -> BOOL {
        wchar_t name[32];
        GetClassNameW(w, name, 32);
        if (std::wcscmp(name, L"#32770") == 0 && IsWindowVisible(w)) {
          reinterpret_cast<Search*>(data)->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Runs the dialog on this thread while a helper answers it like a user: types `typed`
// into the file name box and presses Open, or cancels when `typed` is empty.
std::optional<std::filesystem::path> answerDialog(HWND owner, const std::wstring& typed) {
  const DWORD me = GetCurrentThreadId();
  std::thread user([me, typed] {
    HWND dialog = nullptr;
    for (int i = 0; i < 500 && !dialog; ++i) {
      Sleep(10);
      dialog = findDialog(me);
    }
    if (!dialog) return;
    Sleep(100);
    if (typed.empty()) {
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    HWND name = GetDlgItem(dialog, 0x47C);  // the file name box (cmb13)
    if (HWND edit = name ? FindWindowExW(name, nullptr, L"Edit", nullptr) : nullptr) name = edit;
    if (!name) name = GetDlgItem(dialog, 0x480);  // edt1 in older layouts
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  auto chosen = kit::ui::openFileDialog(owner, "Audio files (\xC3\xA9)", "*.wav;*.flac");
  user.join();
  return chosen;
}

TEST(FileDialog, ReturnsTheChosenFileAndNothingWhenCancelled) {
  TestWindow window;
  ASSERT_NE(window.hwnd, nullptr);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       (L"kit dialog \u00E9 " + std::to_wstring(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / L"Bass \u00E9.wav";
  { std::ofstream(file) << "x"; }

  const auto chosen = answerDialog(window.hwnd, file.wstring());
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, file);
  EXPECT_FALSE(answerDialog(window.hwnd, L"").has_value());
  std::filesystem::remove_all(folder);
}

}  // namespace
