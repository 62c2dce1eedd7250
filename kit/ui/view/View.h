#pragma once
// kit::ui::View: the root of the editor's user interface. A flat list of widgets drawn in
// order (the last on top) and the editor-wide interaction state: pointer capture, hover,
// the open context menu, help mode, in-place text editing and widget-to-widget and file
// drags. The window turns native events into the operations below, already in logical
// pixels. Main (user-interface) thread only; not thread-safe.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/ui/view/FileRequest.h"
#include "kit/ui/draw/Framebuffer.h"
#include "kit/ui/view/MenuItem.h"
#include "kit/ui/view/MenuOverlay.h"
#include "kit/ui/view/Widget.h"

namespace kit::ui {

// Texts the help overlay shows when no control is pointed at.
struct HelpTexts {
  std::string name;
  std::string description;
  std::string version;
  std::string brand;
};

class View {
public:
  View() = default;
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // ----- content
  // Appends a widget on top of the others and returns it.
  template <typename W>
  W& add(std::unique_ptr<W> widget) {
    W& w = *widget;
    children.push_back(std::move(widget));
    return w;
  }
  // Commits a running edit, closes overlays, forgets every widget and destroys them all.
  void reset(float newWidth, float newHeight);
  // The next pooled offscreen target; after reset the same records come back in order.
  Framebuffer& framebuffer();
  // Deletes the GL objects of every pooled target (GL context current).
  void releaseFramebuffers();

  // ----- drawing (NanoVG frame begun by the window)
  // The widgets' offscreen passes and animation steps, then the still pictures when due.
  void renderOffscreen(NVGcontext* vg, float scale, double dt);
  // Into a target cleared to backgroundColour.
  void draw(NVGcontext* vg, double dt);
  // Frames in which only animating widgets change reuse a picture of the others: the
  // whole view without them, and what lies under and over each of them. The view notices
  // its own input, a rebuild, a new zoom, size or theme, and a change in which widgets
  // animate; any other change to how a still widget looks (a parameter, say) must be
  // announced here. The pictures are made at the second frame after a change, so a
  // burst of input does not pay for them.
  void stillChanged() { ++stillGeneration_; }
  void setStillPictures(bool on) { stillPicturesOn_ = on; }
  // After renderOffscreen, into the target bound for the frame (cleared, the view's
  // native size, no frame begun): the still picture, where this frame is drawn over it.
  // A copy costs far less than drawing the picture as an image. False: none copied.
  bool copyStill();
  // The last frame was drawn from the still pictures.
  bool drewFromStill() const { return drewFromStill_; }
  // The view's background, as the GL clear colour (red, green, blue, alpha 1).
  static std::array<float, 4> backgroundColour();
  bool animating() const;

  // ----- queries
  // Top-most hittable widget containing p.
  Widget* widgetAt(Point p) const;
  // Top-most widget with help containing p, hittable or not.
  Widget* helpAt(Point p) const;
  // First widget in list order that wants keys.
  Widget* keyWidget() const;
  std::optional<uint32_t> paramAt(Point p) const;

  // ----- pointer input (logical pixels; fine = Shift or Ctrl held)
  void mouseDown(Point p, bool fine, bool isDouble);
  void mouseMove(Point p, bool fine);
  void mouseUp();
  void wheel(Point p, float steps, bool fine);
  void pointerLeave();

  // ----- keyboard
  void keyCommand(KeyCommand k);
  void textInput(std::string_view utf8);
  void beginEdit(Widget& w);
  void endEdit(bool commit);
  bool editing() const { return editTarget_ != nullptr; }
  // True while commitText runs for an edit ended by Enter or Tab.
  bool committingByKey() const { return committingByKey_; }
  // True while commitText runs for an edit ended by a press outside it.
  bool committingByPress() const { return committingByPress_; }
  // A press at p while an edit runs: ends it with commit, unless p lies in the edited
  // text. True when the press then goes on as the press it is: the edit has ended (a
  // refused text may reopen it) and the commit left the widget under p in place.
  bool endEditForPress(Point p);
  // Counts the edits begun: tells one edit from a later one of the same widget.
  uint32_t editSerial() const { return editSerial_; }
  const std::string& editText() const { return editText_; }

  // ----- overlays
  void toggleHelp();
  void openMenu(std::unique_ptr<MenuOverlay> menu);
  // A ContextMenu of these items at p, within the view.
  void openMenu(std::vector<MenuItem> items, Point p);
  void closeMenu() { menu_.reset(); }
  bool menuOpen() const { return menu_ != nullptr; }
  void closeOverlays();
  // The action of the menu entry a click chose, once. The menu is closed by then; the
  // window runs the action outside the native event dispatch, as the press's last step,
  // since a host action may resize or destroy the editor.
  std::function<void()> takeChosenAction() { return std::exchange(chosenAction_, {}); }

  // ----- external file drags
  bool fileDragOver(Point p, FilePaths paths);
  void fileDragLeave();
  bool fileDrop(Point p, FilePaths paths);

  // ----- state (read by the window, the header and tests)
  float width() const { return width_; }
  float height() const { return height_; }
  bool helpMode() const { return helpMode_; }
  Widget* helpTarget() const { return helpTarget_; }
  Widget* captured() const { return captured_; }
  Widget* hoveredWidget() const { return hovered_; }
  Widget* editTarget() const { return editTarget_; }
  bool payloadDragging() const { return payload_.has_value(); }
  Point payloadPosition() const { return payloadPosition_; }
  Widget* payloadTarget() const { return payloadTarget_; }
  Widget* fileTarget() const { return fileTarget_; }

  // Counts the rebuilds: a widget seen at one count is gone once it changes.
  uint32_t widgetGeneration() const { return widgetGeneration_; }

  // A native-pixel rectangle of the view, from its top-left corner.
  struct Area {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Area&) const = default;
  };

  HelpTexts helpTexts;
  std::vector<std::unique_ptr<Widget>> children;
  // The pending open-file request (the window's tick takes it).
  std::optional<FileRequest> fileRequest;
  // Whether the editor at a zoom fits the screen its window is on (set by the window;
  // kept across rebuilds). Unset: every zoom fits.
  std::function<bool(double zoom)> zoomFits;

private:
  void releaseCapture();
  void dropPayloadOnTarget();
  void clearPayload();
  Widget* fileTargetAt(Point p, FilePaths paths) const;
  void markFileTarget(Widget* target);
  void drawHelpOverlay(NVGcontext* vg);
  // The still pictures for this frame, when due (GL context current, no frame begun).
  void prepareStill(NVGcontext* vg, float scale);
  bool paintStill(NVGcontext* vg, float scale);
  void drawFromStill(NVGcontext* vg);
  // Also mirrored on the edited widget.
  void setReplaceOnType(bool on);

  float width_ = 0.0F;
  float height_ = 0.0F;
  std::vector<std::unique_ptr<Framebuffer>> framebuffers_;  // stable addresses
  size_t framebuffersHandedOut_ = 0;
  Widget* captured_ = nullptr;
  Widget* hovered_ = nullptr;
  std::unique_ptr<MenuOverlay> menu_;
  std::function<void()> chosenAction_;
  bool helpMode_ = false;
  Widget* helpTarget_ = nullptr;
  Widget* editTarget_ = nullptr;
  Widget* fileTarget_ = nullptr;
  std::optional<Payload> payload_;
  Point payloadPosition_;
  Widget* payloadTarget_ = nullptr;
  std::string editText_;
  EditOptions editOptions_;
  bool replaceOnType_ = true;
  bool committingByKey_ = false;
  bool committingByPress_ = false;
  uint32_t widgetGeneration_ = 0;
  uint32_t editSerial_ = 0;

  // What the still pictures were made for.
  struct StillKey {
    uint32_t generation = 0;
    uint32_t widgets = 0;
    float scale = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
    const void* theme = nullptr;
    std::vector<size_t> moving;  // children drawn live, in order
    std::vector<Area> areas;     // where each of them is drawn
    bool operator==(const StillKey&) const = default;
  };
  bool stillPicturesOn_ = true;
  bool animated_ = false;  // this frame's animation steps have run
  uint32_t stillGeneration_ = 0;
  StillKey stillKey_;
  bool stillSeen_ = false;     // stillKey_ was seen at the last frame
  bool stillPainted_ = false;  // the pictures show stillKey_
  bool stillReady_ = false;    // this frame draws from them
  bool drewFromStill_ = false;
  float stillScale_ = 1.0F;
  Framebuffer stillWhole_;
  std::vector<std::unique_ptr<Framebuffer>> stillUnder_, stillOver_;
  bool stillUnderInWhole_ = false;  // each under picture was copied into the whole one
  bool stillCopied_ = false;        // this frame's target holds the whole picture
  // The parts of each over picture that hold anything (native pixels within its area).
  std::vector<std::vector<Area>> stillOverParts_;
};

// Where the help panel (270 wide, panelHeight tall) goes in a view of that size: centred
// near the top without a target, else below the target (above it when there is no
// room), kept 8 px inside the sides and bottom and never above y = 56.
Point helpPanelOrigin(float viewWidth, float viewHeight, const Rect* target, float panelHeight);

}  // namespace kit::ui
