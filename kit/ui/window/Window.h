#pragma once
// kit::ui::Window: the plug-in's editor. One native child window in the host's window
// (through Pugl), a GL 3.3 context with a NanoVG context, the View with all widgets,
// and the frame loop: the host's 16 ms timer calls tick, which draws only when input,
// an animation or a changed parameter asks for it. Widgets work in logical pixels; the
// window scales by the zoom. Main (user-interface) thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/plugin/Editor.h"
#include "kit/ui/window/CaptureHook.h"
#include "kit/ui/widgets/BrowserState.h"
#include "kit/ui/desktop/DesktopBridge.h"
#include "kit/ui/view/View.h"
#include "kit/ui/window/WindowEmbedding.h"

struct NVGcontext;

namespace kit {
class Plugin;
}

namespace kit::ui {

class Window final : public kit::Editor {
public:
  // Native sizes never exceed this on either side (within what X11, Win32 and GL
  // viewports hold, and Pugl's 16-bit geometry); logical sizes are kept so small that
  // the largest zoom still fits.
  static constexpr uint32_t maxNativeSide = 16384;
  static constexpr double maxZoom = 3.0;

  // Builds the view; no native window exists until setParent. zoom outside 0.5..3.0
  // (or NaN) is brought into that range.
  Window(Plugin& plugin, double zoom);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Native pixels.
  uint32_t nativeWidth() const override;
  uint32_t nativeHeight() const override;
  // Raises each side to the minimum and lowers it to the largest size (resizable), or
  // replaces both by the current size.
  void adjustSize(uint32_t& width, uint32_t& height) const override;
  // Takes a size that adjustSize leaves unchanged; a new size rebuilds the widgets.
  bool setSize(uint32_t width, uint32_t height) override;
  // Creates the native window in the host's; once per window (a second call answers
  // whether the first succeeded for the same parent, and realizes nothing).
  bool setParent(uintptr_t parent) override;
  void show() override;
  void hide() override;
  // Rescales without rebuilding.
  void setScale(double zoom) override;
  // Every host timer tick.
  void tick() override;

  // Ends a held press, a grip drag and a running edit (the edit is dropped) so that
  // nothing is left open when the editor closes mid-gesture.
  void releaseInput();

  // Widget code runs inside one of these (an event, a drop, a dialog's answer, a menu
  // entry's action). A rebuild asked for meanwhile (a loaded preset's size) waits until
  // the outermost ends: no widget is freed while its own handler still runs.
  class Handling {
  public:
    explicit Handling(Window& window);
    ~Handling();
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

  private:
    std::weak_ptr<Window*> window_;  // expired when the window went inside
  };

  // True while a modal file dialog runs inside this window's tick: deleting the window
  // then would pull it from under the dialog's caller.
  bool inModalDialog() const override { return inDialog_; }
  // Closing while a modal dialog runs: input is released, the widgets go (while the
  // plug-in they reach is alive), the dialog is asked to close, and the window deletes
  // itself once the dialog has returned. The plug-in must not reach it any more.
  void closeAfterDialog() override;

  View& view() { return view_; }
  BrowserState& browserState() { return browser_; }
  double zoom() const { return zoom_; }
  bool realized() const { return realized_; }
  bool hasVg() const { return vg_ != nullptr; }
  float logicalWidth() const { return logicalWidth_; }
  float logicalHeight() const { return logicalHeight_; }
  uint32_t frameCount() const { return frameCount_; }
  uint32_t tickCount() const { return tickCount_; }
  int busiestSecond() const { return capture_ ? capture_->busiestSecond() : 0; }
  unsigned ticksPerFrame() const { return ticksPerFrame_; }
  bool keyboardFocusTaken() const { return keyboardFocusTaken_; }
  PuglView* puglView() const { return puglView_; }

  // The window of a logical size and zoom, as adjustSize would leave it.
  static uint32_t nativeSide(float logical, double zoom);

private:
  friend struct WindowEvents;  // Pugl's event callback (Window.cpp)
  void build();
  // Every widget made again at the current logical size.
  void rebuild();
  void render();
  void pressLeft(Point p, bool fine);
  void releaseButton(uint32_t button, Point p, bool fine);
  void keyPress(uint32_t key, uint32_t mods);
  void focusLost();
  void releaseFocusIfUnneeded();
  void takeFocus();
  void requestPaste();
  void takePaste();
  void acceptFiles();
  void runChosenAction(std::function<void()> action);
  // False when the window deleted itself (closed during a modal dialog).
  bool runFileRequest();
  bool anyParameterChanged() const;

  Plugin& plugin_;
  BrowserState browser_;  // before the view: the bar and the browser hold it
  View view_;
  double zoom_ = 1.0;
  float logicalWidth_ = 0.0F;
  float logicalHeight_ = 0.0F;
  PuglWorld* world_ = nullptr;
  PuglView* puglView_ = nullptr;
  NVGcontext* vg_ = nullptr;
  NativeEmbedding embedding_;
  bool realized_ = false;
  bool parentTried_ = false;
  double lastFrameTime_ = 0.0;
  double lastClickTime_ = -1.0;
  Point lastClick_;
  uint32_t frameCount_ = 0;
  uint32_t tickCount_ = 0;
  double renderTime_ = 0.0;
  bool renderTimeValid_ = false;
  unsigned ticksPerFrame_ = 1;
  int32_t viewRevision_ = 0;
  std::unique_ptr<CaptureHook> capture_;  // the capture tool's, when one is installed
  bool redrawRequested_ = true;
  bool shownAnimating_ = false;  // the frame on screen was drawn while something still moved
  // A redisplay was posted and has not been drawn yet: posting again would draw twice
  // (the expose comes back from the window system a tick or two later).
  bool redisplayPending_ = false;
  uint32_t redisplayPostedAt_ = 0;  // tick count
  bool resizing_ = false;
  Point grabOffset_;
  bool keyboardFocusTaken_ = false;
  bool hadFocus_ = false;  // the native window held the focus at the last check
  std::vector<double> paramCache_;
  std::unique_ptr<DropRegistration> drop_;  // from the first successful realize on
  // The open-file dialog that runs, and the request it answers.
  std::unique_ptr<FileDialog> dialog_;
  FileRequest dialogRequest_;
  uint32_t dialogGeneration_ = 0;  // the View's widget generation when it opened
  bool inDialog_ = false;          // a modal dialog runs inside this tick
  bool closeAfterDialog_ = false;
  int handlingDepth_ = 0;
  bool rebuildPending_ = false;
  std::shared_ptr<Window*> lifetime_ = std::make_shared<Window*>(this);
  ClipboardReader paste_;
  uint32_t pasteEdit_ = 0;  // the View's edit serial of the edit that asked
};

}  // namespace kit::ui
