#pragma once
// kit::ui::FrequencyLines: vertical lines over the stage at frequencies on its
// logarithmic axis. A line bound to a frequency parameter carries a small square tab and
// is that parameter's control: dragged sideways it follows the pointer (one gesture per
// drag), a double click resets it to its default, and while hovered or dragged its label
// shows the value. A line bound to no parameter is a grey mark that only labels a
// frequency: no tab, no drag, no menu. While the plug-in's live values give a parameter
// line a value it plays at (the host modulates it), a thin second line shows that
// frequency and the widget keeps the frames coming. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nanovg.h>

#include "kit/glyph/Canvas.h"
#include "kit/ui/view/Widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

struct LineSpec {
  int32_t paramId = -1;              // -1: a mark
  double frequency = 0.0;            // Hz; marks only
  std::string label;                 // may be empty
  std::function<bool()> visible;     // when present and false: neither drawn nor hit
  std::function<NVGcolor()> colour;  // when absent: the theme's accent (marks are grey)
};

class FrequencyLines : public Widget {
public:
  static constexpr float reach = 6.0F;  // px: how near the pointer must be to take a line

  // The bounds are the stage's rectangle: its left edge is 20 Hz, its right edge 20 kHz.
  FrequencyLines(Plugin& plugin, Rect r, std::vector<LineSpec> lines);

  void draw(NVGcontext* vg) override;
  void hover(Point p) override { hoverPoint_ = p; }
  void mouseDown(Point p, bool fine) override;
  void mouseDrag(Point p, bool fine) override;
  void mouseUp() override;
  void doubleClick() override;
  // Over a line: steps its parameter as a knob's wheel does, each notch a gesture of its
  // own (or a part of the drag's).
  void wheel(float steps, bool fine) override;
  std::optional<uint32_t> paramAt() const override;
  std::optional<Help> help() const override;
  bool animating() const override;

  // The x of a line on the axis (unrounded).
  float lineX(size_t index) const;
  // The frequency a parameter line plays at now, when it has a live value.
  std::optional<double> liveFrequency(size_t index) const;
  // The visible parameter line nearest to x within reach (ties: the later one), or -1.
  int32_t nearestLine(float x) const;
  // The label as drawn now: a hovered or dragged line adds its value ("Bass 100 Hz").
  std::string labelText(size_t index) const;
  int32_t dragged() const { return dragged_; }

private:
  bool isMark(size_t index) const { return lines_[index].paramId < 0; }
  bool isVisible(size_t index) const { return !lines_[index].visible || lines_[index].visible(); }
  bool highlighted(size_t index) const;

  Plugin& plugin_;
  std::vector<LineSpec> lines_;
  int32_t dragged_ = -1;
  Point hoverPoint_;
};

// Where a line's label goes: beside the top of its line, right of it or left of it, and
// how many label rows down.
struct LabelPlace {
  bool left = false;
  int32_t row = 0;
};
// A line's x and the width of its label (0: none), for placeLineLabels.
struct LineLabel {
  float x = 0.0F;
  float width = 0.0F;
};
// Places labels in list order so that none overlaps an earlier one: right of its line
// when that side is free and inside bounds, else left of it, else one row lower (both
// sides tried again), and so on.
std::vector<LabelPlace> placeLineLabels(Rect bounds, const std::vector<LineLabel>& labels);
inline constexpr float frequencyLineLabelGap = 4.0F;   // between a line and its label
inline constexpr float frequencyLineLabelRow = 11.0F;  // the height of a row of labels
inline constexpr float frequencyLineLabelSize = 9.0F;  // "mono"
inline constexpr float frequencyLineLabelTop = 10.0F;  // below the stage's top edge

// One line as FrequencyLines draws it over bounds at x: 1 px on the pixel grid (2 px
// highlighted), a 6 px tab at the top for a parameter's line (none for a mark), and the
// label beside the top, where place puts it. The editor and the pictures of dunlo render
// draw lines through the canvas version.
void drawFrequencyLine(glyph::Canvas& canvas, Rect bounds, float x, glyph::Colour colour, bool mark,
                       bool highlighted, std::string_view label, float labelSize = frequencyLineLabelSize,
                       float labelTop = frequencyLineLabelTop, LabelPlace place = {});
void drawFrequencyLine(NVGcontext* vg, Rect bounds, float x, NVGcolor colour, bool mark, bool highlighted,
                       std::string_view label, LabelPlace place = {});
// The x a line at x is drawn at: the centre of its pixel column.
float frequencyLinePixelX(float x);

}  // namespace kit::ui
