// The editor on Windows, embedded in a real Win32 parent window as a host embeds it
// (clap.gui through the host's loop with its 16 ms timer): it opens, draws (checked on
// the capture tool's frames), takes mouse and key input, pastes Windows clipboard text
// into an in-place edit, receives dropped files at the point of the drop, resizes,
// and opens and closes repeatedly without leaking windows or GDI/USER objects.
#include "kit/ui/window/Pugl.h"
#include "kit/ui/view/View.h"
#include "kit/ui/view/Widget.h"
#include "kit/ui/window/Window.h"
#include "tools/host/EditorSession.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/testplugin/Probe.h"
#include "tools/testplugin/TestPlugin.h"
#include "tools/testplugin/TestPluginEditor.h"
#include "tests/PngFile.h"
#include "tests/windows/ClipboardData.h"
#include "tests/windows/DropData.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kit::test::FileData;
using kit::test::makeDropHandle;
using kit::test::putOnClipboard;
using kit::testplugin::TestPlugin;

// The host's window. Shown, so the editor inside it draws; one for the whole program,
// because Wine waits seconds for a shown top-level window to go away.
HWND hostWindow() {
  static const HWND window = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KitEditorTestHost";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                             1200, 900, nullptr, nullptr, wc.hInstance, nullptr);
    return w;
  }();
  return window;
}

std::vector<HWND> childrenOf(HWND parent) {
  std::vector<HWND> children;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  return children;
}

SIZE clientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// A widget that takes dropped files, remembering what reached it.
struct FileWell : kit::ui::Widget {
  explicit FileWell(kit::ui::Rect r) : Widget(r) {}
  void draw(NVGcontext*) override {}
  bool acceptsFiles(kit::ui::FilePaths) const override { return true; }
  void dropFiles(kit::ui::FilePaths paths) override { dropped.assign(paths.begin(), paths.end()); }
  std::vector<std::string> dropped;
};

using Image = kit::test::Png;
using kit::test::loadPng;

// The in-process test plug-in with its editor in the host's window.
struct Rig {
  kit::host::Host host;
  TestPlugin* plugin = nullptr;
  std::unique_ptr<kit::host::EditorSession> session;

  Rig() {
    kit::testplugin::installEditor();
    plugin = new TestPlugin(host.clapHost(), &TestPlugin::noteEffectDescriptor, kit::PluginKind::noteEffect);
    plugin->clapPlugin()->init(plugin->clapPlugin());
    session = std::make_unique<kit::host::EditorSession>(host, plugin->clapPlugin());
  }
  ~Rig() {
    session.reset();
    plugin->clapPlugin()->destroy(plugin->clapPlugin());
  }
  bool open() { return session->open(reinterpret_cast<uintptr_t>(hostWindow())); }
  // The open editor (the factory installed above makes windows).
  kit::ui::Window& window() const { return static_cast<kit::ui::Window&>(*plugin->window); }
  HWND editor() const { return reinterpret_cast<HWND>(puglGetNativeView(window().puglView())); }
  double level() const { return plugin->paramValue(kit::testplugin::level); }
  // Native client coordinates of a logical point.
  LPARAM at(float x, float y) const {
    const double zoom = window().zoom();
    return MAKELPARAM(static_cast<int>(static_cast<double>(x) * zoom),
                      static_cast<int>(static_cast<double>(y) * zoom));
  }
  void click(float x, float y) {
    PostMessageW(editor(), WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
    PostMessageW(editor(), WM_LBUTTONUP, 0, at(x, y));
  }
  void run(int ms = 60) { session->run(ms); }
};

void setCtrl(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  keys[VK_LCONTROL] = keys[VK_CONTROL];
  SetKeyboardState(keys);
}

TEST(EditorWin32, OpensInTheHostWindowAndDraws) {
  const fs::path frames =
      fs::temp_directory_path() / ("kit-editor-frames-" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(frames);
  fs::create_directories(frames);
  SetEnvironmentVariableW(L"KIT_SHOT_FRAMES", frames.wstring().c_str());
  _wputenv_s(L"KIT_SHOT_FRAMES", frames.wstring().c_str());
  {
    Rig rig;
    ASSERT_TRUE(rig.open());
    _wputenv_s(L"KIT_SHOT_FRAMES", L"");  // read once, at construction
    ASSERT_TRUE(rig.window().realized());
    EXPECT_TRUE(rig.window().hasVg()) << "no NanoVG context: the GL loader or context failed";
    EXPECT_EQ(GetParent(rig.editor()), hostWindow());
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(rig.session->gui()->get_size(rig.plugin->clapPlugin(), &w, &h));
    EXPECT_EQ(clientSize(rig.editor()).cx, static_cast<LONG>(w));
    EXPECT_EQ(clientSize(rig.editor()).cy, static_cast<LONG>(h));
    rig.run(250);
    ASSERT_GT(rig.window().frameCount(), 0u);
  }
  const Image first = loadPng(frames / "frame-00001.png");
  ASSERT_EQ(first.w, 400);
  ASSERT_EQ(first.h, 300);
  // The level pad's face, a header pixel, and the resize grip's corner stay black.
  using kit::testplugin::levelPadRect;
  const uint32_t pad = first.rgb(static_cast<int>(levelPadRect.x + levelPadRect.w / 2),
                                 static_cast<int>(levelPadRect.y + levelPadRect.h / 2));
  EXPECT_EQ(pad, 0x24476Bu) << std::hex << pad;
  EXPECT_NE(first.rgb(200, 20), 0u) << "the header is drawn";
  fs::remove_all(frames);
}

TEST(EditorWin32, MouseKeysAndClipboardReachTheWidgets) {
  Rig rig;
  ASSERT_TRUE(rig.open());
  rig.run();
  using kit::testplugin::levelEntryRect;
  using kit::testplugin::levelPadRect;

  // A press on the pad sets the level from the pointer's x.
  rig.click(levelPadRect.x + levelPadRect.w * 0.25F, levelPadRect.y + 10);
  rig.run();
  EXPECT_NEAR(rig.level(), 25.0, 1.0);

  // A double click starts the in-place edit; typed text and Enter commit it.
  rig.click(levelEntryRect.x + 20, levelEntryRect.y + 10);
  rig.click(levelEntryRect.x + 20, levelEntryRect.y + 10);
  rig.run();
  ASSERT_TRUE(rig.window().view().editing());
  for (const wchar_t c : std::wstring(L"\b\b\b\b\b\b\b\b\b\b\b\b42"))
    if (c == L'\b') {
      PostMessageW(rig.editor(), WM_KEYDOWN, VK_BACK, 0x000E0001);
    } else {
      PostMessageW(rig.editor(), WM_CHAR, c, 0);
    }
  PostMessageW(rig.editor(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  rig.run();
  EXPECT_FALSE(rig.window().view().editing());
  EXPECT_NEAR(rig.level(), 42.0, 1e-9);

  // Ctrl+V in an edit pastes the Windows clipboard's text (the whole of it).
  putOnClipboard(L"37");
  rig.click(levelEntryRect.x + 20, levelEntryRect.y + 10);
  rig.click(levelEntryRect.x + 20, levelEntryRect.y + 10);
  rig.run();
  ASSERT_TRUE(rig.window().view().editing());
  for (int i = 0; i < 12; ++i) PostMessageW(rig.editor(), WM_KEYDOWN, VK_BACK, 0x000E0001);
  rig.run();
  setCtrl(true);
  PostMessageW(rig.editor(), WM_KEYDOWN, 'V', 0x002F0001);
  rig.run();
  setCtrl(false);
  EXPECT_EQ(rig.window().view().editText(), "37");
  PostMessageW(rig.editor(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  rig.run();
  EXPECT_NEAR(rig.level(), 37.0, 1e-9);
}

TEST(EditorWin32, DroppedFilesReachTheWidgetUnderThePoint) {
  Rig rig;
  ASSERT_TRUE(rig.open());
  auto& well = rig.window().view().add(std::make_unique<FileWell>(kit::ui::Rect{300, 230, 80, 50}));
  rig.run();
  const std::wstring file = L"C:\\users\\J\u00F6rg\\Bass \u4F4E.wav";
  // Outside the well: nobody takes it.
  SendMessageW(rig.editor(), WM_DROPFILES, reinterpret_cast<WPARAM>(makeDropHandle({file}, {20, 250})), 0);
  EXPECT_TRUE(well.dropped.empty());
  SendMessageW(rig.editor(), WM_DROPFILES, reinterpret_cast<WPARAM>(makeDropHandle({file}, {340, 250})), 0);
  ASSERT_EQ(well.dropped.size(), 1u);
  EXPECT_EQ(well.dropped[0], "C:\\users\\J\xC3\xB6rg\\Bass \xE4\xBD\x8E.wav");

  // The OLE target registered for the editor (the system keeps it as a window property).
  auto* target = static_cast<IDropTarget*>(GetPropW(rig.editor(), L"OleDropTargetInterface"));
  ASSERT_NE(target, nullptr);
  FileData files({file});
  POINT inside{340, 250}, outside{20, 250};
  ClientToScreen(rig.editor(), &inside);
  ClientToScreen(rig.editor(), &outside);
  DWORD effect = 0;
  target->DragEnter(&files, 0, {outside.x, outside.y}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  target->DragOver(0, {inside.x, inside.y}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(rig.window().view().fileTarget(), &well);  // hover mark
  target->DragLeave();
  EXPECT_EQ(rig.window().view().fileTarget(), nullptr);
}

TEST(EditorWin32, ResizesAndOpensAndClosesTwentyTimesWithoutLeaks) {
  Rig rig;
  ASSERT_TRUE(rig.open());
  rig.run();
  const clap_plugin_gui* gui = rig.session->gui();
  const clap_plugin* plugin = rig.plugin->clapPlugin();
  uint32_t w = 520, h = 410;
  ASSERT_TRUE(gui->adjust_size(plugin, &w, &h));
  ASSERT_TRUE(gui->set_size(plugin, w, h));
  rig.run();
  EXPECT_EQ(clientSize(rig.editor()).cx, static_cast<LONG>(w));
  EXPECT_EQ(clientSize(rig.editor()).cy, static_cast<LONG>(h));
  rig.session->close();
  EXPECT_TRUE(childrenOf(hostWindow()).empty());

  const HANDLE process = GetCurrentProcess();
  DWORD gdiBefore = 0, userBefore = 0;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(rig.open()) << i;
    rig.run(40);
    EXPECT_GT(rig.window().frameCount(), 0u) << i;
    rig.session->close();
    ASSERT_TRUE(childrenOf(hostWindow()).empty()) << i;
    if (i == 1) {
      gdiBefore = GetGuiResources(process, GR_GDIOBJECTS);
      userBefore = GetGuiResources(process, GR_USEROBJECTS);
    }
  }
  EXPECT_LE(GetGuiResources(process, GR_GDIOBJECTS), gdiBefore + 2);
  EXPECT_LE(GetGuiResources(process, GR_USEROBJECTS), userBefore + 2);
}

TEST(EditorWin32, TheDunloEditorOpensFromTheBuiltLibrary) {
  std::string error;
  auto module = kit::host::Module::load(KIT_DUNLO_CLAP, error);
  ASSERT_TRUE(module) << error;
  kit::host::Host host;
  auto instance = kit::host::PluginInstance::create(*module, host.clapHost(), error);
  ASSERT_TRUE(instance) << error;
  const clap_plugin_gui* gui = instance->gui();
  ASSERT_NE(gui, nullptr);
  EXPECT_TRUE(gui->is_api_supported(instance->plugin(), CLAP_WINDOW_API_WIN32, false));
  EXPECT_FALSE(gui->is_api_supported(instance->plugin(), CLAP_WINDOW_API_WIN32, true));
  EXPECT_FALSE(gui->is_api_supported(instance->plugin(), CLAP_WINDOW_API_X11, false));
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->get_preferred_api(instance->plugin(), &api, &floating));
  EXPECT_STREQ(api, CLAP_WINDOW_API_WIN32);
  EXPECT_FALSE(floating);

  const fs::path frames =
      fs::temp_directory_path() / ("kit-dunlo-frames-" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(frames);
  fs::create_directories(frames);
  _wputenv_s(L"KIT_SHOT_FRAMES", frames.wstring().c_str());  // the plug-in shares this CRT
  kit::host::EditorSession session(host, instance->plugin());
  ASSERT_TRUE(session.open(reinterpret_cast<uintptr_t>(hostWindow())));
  _wputenv_s(L"KIT_SHOT_FRAMES", L"");
  session.run(200);
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(gui->get_size(instance->plugin(), &w, &h));
  EXPECT_EQ(w, 880u);
  EXPECT_EQ(h, 600u);
  const std::vector<HWND> children = childrenOf(hostWindow());
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(clientSize(children[0]).cx, 880);

  // A preset file named in capitals, as the dialog's "*.txt" filter offers it, loads when
  // dropped.
  const std::string stem = "KIT-" + std::to_string(GetCurrentProcessId()) + "-BASS";
  const fs::path preset = fs::temp_directory_path() / (stem + ".TXT");
  std::ofstream(preset, std::ios::binary) << "kit-state 1\namount=33\n";
  SendMessageW(children[0], WM_DROPFILES,
               reinterpret_cast<WPARAM>(makeDropHandle({preset.wstring()}, {400, 300})), 0);
  session.run(100);
  EXPECT_NE(instance->saveState().value_or("").find("text.kit.preset=" + stem + "\n"), std::string::npos);
  fs::remove(preset);
  session.close();
  EXPECT_TRUE(childrenOf(hostWindow()).empty());

  // The product's editor drew: a dark, non-black face with lighter marks on it (the
  // stage, 832 x 286 at (24, 90), is black by design and not counted).
  const Image first = loadPng(frames / "frame-00001.png");
  ASSERT_EQ(first.w, 880);
  ASSERT_EQ(first.h, 600);
  size_t black = 0;
  std::vector<uint32_t> colours;
  for (int y = 0; y < first.h; y += 10)
    for (int x = 0; x < first.w; x += 10) {
      const uint32_t c = first.rgb(x, y);
      const bool onStage = x >= 24 && x < 856 && y >= 90 && y < 376;
      black += c == 0 && !onStage;
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
  EXPECT_LT(black, size_t{88 * 60 / 10}) << "mostly black: nothing drawn";
  EXPECT_GT(colours.size(), 20u) << "a flat image: no controls drawn";
  fs::remove_all(frames);
}

// A host that closes the editor from inside the dialog's own message loop (its timer
// fires there): the dialog is closed, nothing is called back, and the window is freed
// only after the dialog has returned.
Rig* closingRig = nullptr;
bool neededCancel = false;

TEST(EditorWin32, ClosingTheEditorDuringTheFileDialogClosesTheDialogFirst) {
  Rig rig;
  ASSERT_TRUE(rig.open());
  rig.run();
  bool answered = false;
  kit::ui::FileRequest request;
  request.filterName = "Presets";
  request.filterSpec = "*.txt";
  request.onChosen = [&](const fs::path&) { answered = true; };
  rig.window().view().fileRequest = std::move(request);
  closingRig = &rig;
  neededCancel = false;
  SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    closingRig->session->close();
  });
  // Only when the dialog did not close: a user's Cancel, so that the test ends.
  const UINT_PTR rescue = SetTimer(nullptr, 0, 6000, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (HWND dialog = FindWindowW(L"#32770", nullptr)) {
      neededCancel = true;
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  });
  rig.run(100);  // the tick opens the dialog; it returns once closed
  KillTimer(nullptr, rescue);
  EXPECT_FALSE(neededCancel) << "the dialog stayed open after the editor closed";
  EXPECT_FALSE(answered);
  EXPECT_EQ(rig.plugin->window, nullptr);
  EXPECT_FALSE(rig.session->isOpen());
  EXPECT_TRUE(childrenOf(hostWindow()).empty());
}

}  // namespace
