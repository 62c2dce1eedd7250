#pragma once
// kit::ui::Knob: the rotary control of one parameter. A 270-degree ring with a pointer,
// the value as text in a box under the dial and a caption under the box. Vertical drags
// and the wheel turn it (in normalised units, so logarithmic ranges move by equal
// ratios), a double click resets it to the default, a double click on the value box
// edits the value as text. Every press, wheel step and typed value is one gesture and
// one undo step. Main thread only.
#include <functional>
#include <string>

#include "kit/ui/widgets/Control.h"

namespace kit::ui {

enum class KnobStyle : uint32_t { large = 0, compact = 1 };

// Sizes of one style in logical pixels, measured from the widget's top edge.
struct KnobGeometry {
  float diameter;      // of the dial; its centre sits diameter / 2 below the top
  float ringWidth;     // stroke of the ring
  float ringRadius;    // diameter / 2 minus half the ring's stroke
  float bodyRadius;    // the filled dial body
  float pointerWidth;  // stroke of the pointer
  float height;        // dial, gap, value box, gap, caption line, bottom margin
};
KnobGeometry knobGeometry(KnobStyle style);

// 91 for compact knobs, 123 for large ones: lets a layout put a knob flush with a card's bottom.
float knobHeight(bool compact);

// Radians, clockwise from +x with y down: 3pi/4 (lower left) at n = 0 through 3pi/2 to
// 9pi/4 (lower right) at n = 1.
float knobAngle(double normalized);
// A pan, or a range symmetric around zero: its value arc grows from the centre.
bool isBipolar(const Param& display);
// The value box's width for the widest of its texts: 16 px of margin, at least 36, at most
// the widget.
float valueBoxWidth(float widestText, float widgetWidth);
// The value box of a knob with these bounds, style and box width (rounded half away from zero).
Rect valueBoxRect(Rect bounds, KnobStyle style, float boxWidth);

class Knob : public Control {
public:
  // Returns the caption; an empty result falls back to the label.
  using LabelFunction = std::function<std::string()>;

  // An empty label shows the parameter's name.
  Knob(Plugin& plugin, uint32_t paramId, Rect r, KnobStyle style, std::string label);
  // Compact, captioned with the parameter's name.
  Knob(Plugin& plugin, uint32_t paramId, Rect r);

  void draw(NVGcontext* vg) override;
  bool animating() const override;
  void mouseDown(Point p, bool fine) override;
  void mouseDrag(Point p, bool fine) override;
  void mouseUp() override;
  void doubleClick() override;
  void wheel(float steps, bool fine) override;
  bool editableAt(Point p) const override;
  std::string editText() const override;
  void commitText(std::string_view text) override;
  bool acceptsPayload(const Payload& payload) const override;
  void dropPayload(const Payload& payload) override;

  void setLabelFunction(LabelFunction f) { labelFunction_ = std::move(f); }
  // The caption as the next frame draws it (without the upper-casing of labels).
  std::string caption() const;
  KnobStyle style() const { return style_; }
  // As computed by the last draw (before it: the smaller of 36 and the widget's width).
  float boxWidth() const { return boxWidth_; }
  Rect valueBox() const { return valueBoxRect(bounds, style_, boxWidth_); }
  // True between the press that began a drag gesture and its release.
  bool dragging() const { return dragGesture_; }

private:
  // Moves the value by delta in normalised units, from the current value.
  void turn(double delta);
  void drawLiveValues(NVGcontext* vg, Point centre, double n) const;
  void drawEditState(NVGcontext* vg, Rect box) const;
  float widestValueText(NVGcontext* vg) const;

  KnobStyle style_;
  std::string label_;
  LabelFunction labelFunction_;
  std::string lastCaption_;
  Point dragPoint_;
  float boxWidth_;
  float widestText_ = -1.0F;  // measured at the first draw
  // Only a gesture the press began is ended by the release: a double click is captured
  // too, but its reset is a gesture complete in itself.
  bool dragGesture_ = false;
};

}  // namespace kit::ui
