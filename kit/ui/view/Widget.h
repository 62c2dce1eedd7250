#pragma once
// kit::ui::Widget: the base of every control and display in the editor. Widgets live in
// the View's flat list, work in logical pixels and never see native events or the zoom.
// The View sets the state flags and the edit buffer; widgets only read them.
// Main (user-interface) thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/ui/draw/Geometry.h"

struct NVGcontext;

namespace kit::ui {

// One wheel notch turns a parameter's control (a knob, a frequency line) by this much of
// the normalised range; fine (Shift) by the second.
inline constexpr double wheelStep = 0.02;
inline constexpr double fineWheelStep = 0.004;

struct Help {
  std::string title;
  std::string text;
};

struct EditOptions {
  uint64_t maxLength = 16;   // characters
  bool numeric = true;       // a typed "," is stored as "."
  bool multiline = false;    // a typed newline is accepted
  bool anyLanguage = false;  // letters and symbols beyond ASCII are accepted, not only printable ASCII
};

// The numeric values are part of the interface.
enum class KeyCommand : uint32_t { Enter = 0, Tab = 1, Escape = 2, Backspace = 3, Up = 4, Down = 5 };

// Something dragged from one widget to another.
struct Payload {
  std::string kind;
  int32_t index = 0;
  std::string label;
};

using FilePaths = std::span<const std::string>;

class Widget {
public:
  explicit Widget(Rect r) : bounds(r) {}
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // The virtual operations, in slot order; derived classes add theirs after these.
  virtual ~Widget() = default;
  virtual void draw(NVGcontext* vg) = 0;
  // Offscreen passes, before the frame is begun; scale = native pixels per logical pixel.
  virtual void renderOffscreen(NVGcontext* vg, float scale, double dt) { (void)vg, (void)scale, (void)dt; }
  // Seconds since the last frame; runs right before draw.
  virtual void animate(double dt) { (void)dt; }
  // True keeps frames coming.
  virtual bool animating() const { return false; }
  // False makes the widget transparent to the pointer.
  virtual bool hittable() const { return true; }
  // The parameter under the last hover position, for its context menu.
  virtual std::optional<uint32_t> paramAt() const { return std::nullopt; }
  virtual std::optional<Help> help() const { return std::nullopt; }
  // fine: Shift or Ctrl held.
  virtual void mouseDown(Point p, bool fine) { (void)p, (void)fine; }
  // Every motion while this widget holds the capture, also outside the window.
  virtual void mouseDrag(Point p, bool fine) { (void)p, (void)fine; }
  virtual void mouseUp() {}
  virtual void doubleClick() {}
  // steps: wheel lines, positive away from the user.
  virtual void wheel(float steps, bool fine) { (void)steps, (void)fine; }
  virtual void hover(Point p) { (void)p; }
  // True: a double click here starts in-place editing, and a click here keeps an edit.
  virtual bool editableAt(Point p) const {
    (void)p;
    return false;
  }
  virtual std::string editText() const { return {}; }
  virtual EditOptions editOptions() const { return {}; }
  virtual void commitText(std::string_view text) { (void)text; }
  virtual bool acceptsFiles(FilePaths paths) const {
    (void)paths;
    return false;
  }
  virtual bool acceptsFilesAnywhere(FilePaths paths) const {
    (void)paths;
    return false;
  }
  virtual void dropFiles(FilePaths paths) { (void)paths; }
  // True: keys reach keyCommand and the editor keeps the keyboard focus.
  virtual bool wantsKeys() const { return false; }
  virtual void keyCommand(KeyCommand k) { (void)k; }
  // Offered while pressed; the drag shows once the pointer leaves this widget.
  virtual std::optional<Payload> dragPayload() const { return std::nullopt; }
  virtual bool acceptsPayload(const Payload& payload) const {
    (void)payload;
    return false;
  }
  virtual void dropPayload(const Payload& payload) { (void)payload; }
  // An animating widget drawn over the view's still pictures: the part of its look that
  // stays (drawn into the picture under it) and the part that moves (drawn at every
  // frame), which together look as draw does. By default all of it moves.
  virtual void drawStill(NVGcontext* vg) { (void)vg; }
  virtual void drawMoving(NVGcontext* vg) { draw(vg); }

  Rect bounds;
  bool hovered = false;
  bool pressed = false;
  bool fileHover = false;
  bool payloadHover = false;
  // The View's edit text while this widget is edited, else null: draw it instead.
  const std::string* editBuffer = nullptr;
  // While edited: the next typed character replaces the whole text (draw it as selected).
  bool replaceOnType = false;
};

}  // namespace kit::ui
