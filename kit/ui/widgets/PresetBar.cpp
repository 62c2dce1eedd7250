/*
 * Draws the row of preset controls and turns presses on them into calls on the plug-in. Drawing,
 * hovering and pressing take their rectangles from cellRect, so what lights up is what a press
 * hits. A press on Save begins a text edit in the view, editText supplies its starting text, and
 * commitText checks and saves the result or starts the edit again. The name cell flips the open
 * flag in the shared BrowserState, which also takes the messages about failed saves.
 */
#include "kit/ui/widgets/PresetBar.h"

#include <nanovg.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "kit/plugin/Plugin.h"
#include "kit/state/PresetName.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/view/View.h"

namespace kit::ui {
namespace {

constexpr float gap = 8.0F;
constexpr float arrowWidth = 28.0F;
constexpr uint32_t browserOutline = 0x7A736B;  // rgb(122, 115, 107)

constexpr std::string_view helpText =
    "The arrows step through the presets, the name opens the browser. Save asks for a name. Undo and Redo "
    "go through every change. A/B switches between two settings to compare, Copy puts the one playing into "
    "the other.";
constexpr std::string_view randomiseHelp =
    " Dice makes a new setting, Mutate changes the one playing a little.";

struct RightCell {
  PresetBar::Cell cell;
  float width;
};
// Left to right; laid out from the bar's right edge, the last cell first.
constexpr std::array<RightCell, 7> rightCells{{{PresetBar::Cell::save, 52.0F},
                                               {PresetBar::Cell::undo, 52.0F},
                                               {PresetBar::Cell::redo, 52.0F},
                                               {PresetBar::Cell::ab, 40.0F},
                                               {PresetBar::Cell::copy, 52.0F},
                                               {PresetBar::Cell::dice, 52.0F},
                                               {PresetBar::Cell::mutate, 64.0F}}};

}  // namespace

PresetBar::PresetBar(Plugin& plugin, View& view, BrowserState& browser, Rect r)
    : Widget(r), plugin_(plugin), view_(view), browser_(browser) {}

// Adds up widths and gaps from the right edge. In a bar at x = 0 that is 800 wide, with all seven
// right cells, Mutate starts at 736, Dice at 676 and Save at 388; without the last two, Save
// starts at 520. The arrows and the name share what lies before Save.
Rect PresetBar::cellRect(Cell cell) const {
  const bool randomises = plugin_.canRandomize();
  // Drops the last two entries, so Dice and Mutate must stay at the end of the table.
  const size_t count = randomises ? rightCells.size() : rightCells.size() - 2;
  float right = bounds.x + bounds.w;
  float saveLeft = right;
  for (size_t i = count; i-- > 0;) {
    const float left = right - rightCells[i].width;
    if (rightCells[i].cell == cell) return {left, bounds.y, rightCells[i].width, bounds.h};
    saveLeft = left;
    right = left - gap;
  }
  // Reached when the loop matched nothing; by now saveLeft is the left edge of Save, the first
  // entry of the table.
  switch (cell) {
  case Cell::previous: return {bounds.x, bounds.y, arrowWidth, bounds.h};
  // 36 is the arrow's 28 plus a gap of 8, and 44 adds one more gap. With Save at 388, the name
  // runs from 36 to 344 and the next arrow from 352 to 380.
  case Cell::name: return {bounds.x + 36.0F, bounds.y, saveLeft - 44.0F - (bounds.x + 36.0F), bounds.h};
  case Cell::next: return {saveLeft - 36.0F, bounds.y, arrowWidth, bounds.h};
  default: return {};  // Dice and Mutate of a product that does not randomise
  }
}

// pointer_ keeps its last position, so hovered has to confirm that it still counts.
bool PresetBar::pointerIn(Cell cell) const { return hovered && cellRect(cell).contains(pointer_); }

std::optional<Help> PresetBar::help() const {
  std::string text(helpText);
  if (plugin_.canRandomize()) text += randomiseHelp;
  return Help{"Presets", std::move(text)};
}

void PresetBar::hover(Point p) { pointer_ = p; }

void PresetBar::mouseDown(Point p, bool) {
  const auto in = [&](Cell cell) { return cellRect(cell).contains(p); };
  if (in(Cell::previous)) {
    stepPreset(-1);
  } else if (in(Cell::next)) {
    stepPreset(+1);
  } else if (in(Cell::save)) {
    view_.beginEdit(*this);
  } else if (in(Cell::undo)) {
    plugin_.undo();
  } else if (in(Cell::redo)) {
    plugin_.redo();
  } else if (in(Cell::ab)) {
    plugin_.switchAB();
  } else if (in(Cell::copy)) {
    plugin_.copyToOther();
  } else if (plugin_.canRandomize() && in(Cell::dice)) {
    plugin_.dice();
  } else if (plugin_.canRandomize() && in(Cell::mutate)) {
    plugin_.mutate();
  } else if (in(Cell::name) && !editBuffer) {
    // While a name is being typed, a press here belongs to the edit, so the browser stays as it
    // is.
    browser_.open = !browser_.open;
  }
}

// Tries the current index plus direction times k, modulo the count. With three presets, one step
// back from index 0 gives -1, and -1 % 3 is -1 in C++, so n is added before the second modulo to
// reach 2. k ends at n, so the search stops even if no preset loads.
void PresetBar::stepPreset(int direction) {
  const std::vector<std::string> names = plugin_.presetNames();
  if (names.empty()) return;
  const auto n = static_cast<ptrdiff_t>(names.size());
  const auto found = std::find(names.begin(), names.end(), plugin_.presetName);
  ptrdiff_t i = found - names.begin();
  // A current name that is not in the list starts just outside it: the first step forward lands on
  // index 0, the first step back on n - 1.
  if (found == names.end()) i = direction > 0 ? -1 : 0;
  // A preset that fails to load after all (its file went meanwhile) is stepped over.
  for (ptrdiff_t k = 1; k <= n; ++k)
    if (plugin_.loadPreset(names[static_cast<size_t>(((i + direction * k) % n + n) % n)])) return;
}

bool PresetBar::editableAt(Point p) const { return editBuffer && cellRect(Cell::name).contains(p); }

std::string PresetBar::editText() const { return retryText_ ? *retryText_ : plugin_.presetName; }

EditOptions PresetBar::editOptions() const {
  EditOptions options;
  options.anyLanguage = true;
  return options;
}

namespace {

// Why Save refuses a name, in words; none when it may be saved.
std::optional<std::string> refusal(const Plugin& plugin, std::string_view text) {
  std::string quoted = "\"";
  quoted.append(text).append("\"");
  if (plugin.namesFactoryPreset(text)) return "Not saved: " + quoted + " is a factory preset's name";
  switch (presetNameProblem(text)) {
  case PresetNameProblem::none: return std::nullopt;
  case PresetNameProblem::nothingLeft:
    if (text.empty()) return std::string("Not saved: a preset needs a name");
    return "Not saved: " + quoted + " holds nothing a file name can keep";
  case PresetNameProblem::deviceName: return "Not saved: " + quoted + " is a name Windows keeps for a device";
  }
  return std::nullopt;
}

}  // namespace

// A name that passes refusal() but cannot be written is handled like a refused one: the reason is
// told, and the edit may start again.
void PresetBar::commitText(std::string_view text) {
  std::optional<std::string> why = refusal(plugin_, text);
  if (!why) {
    if (plugin_.savePreset(text)) return;
    why = "Not saved: the preset file could not be written";
  }
  browser_.tell(std::move(*why));
  // A refused name would save no file, or one that never loads: Enter, Tab and a press
  // elsewhere ask again with the text selected; the other endings save nothing.
  if (!view_.committingByKey() && !view_.committingByPress()) return;
  retryText_ = std::string(text);  // a copy: the edit text is replaced next
  view_.beginEdit(*this);
  // Cleared once beginEdit returns, so the next press on Save offers the current preset's name and
  // not this text.
  retryText_.reset();
}

void PresetBar::draw(NVGcontext* vg) {
  const Theme& theme = currentTheme();
  drawKey(vg, cellRect(Cell::previous), "<", false, pointerIn(Cell::previous));
  drawKey(vg, cellRect(Cell::next), ">", false, pointerIn(Cell::next));
  drawKey(vg, cellRect(Cell::save), "Save", false, pointerIn(Cell::save));
  drawKey(vg, cellRect(Cell::undo), "Undo", false, pointerIn(Cell::undo));
  drawKey(vg, cellRect(Cell::redo), "Redo", false, pointerIn(Cell::redo));

  // Drawn by hand because it shows two labels in colours of their own: in the 40 wide cell, A is
  // centred at 10 and B at 30.
  const Rect ab = cellRect(Cell::ab);
  drawPanel(vg, ab, colour(pointerIn(Cell::ab) ? palette::keyFaceHover : palette::keyFace));
  const float faceMiddle = faceRect(ab).y + faceRect(ab).h / 2.0F;
  const auto slotColour = [&](bool playing) { return colour(playing ? theme.accentText : palette::dimText); };
  const int centred = NVG_ALIGN_CENTER | NVG_ALIGN_MIDDLE;
  drawLabel(vg, ab.x + ab.w / 4.0F, faceMiddle, "A", slotColour(!plugin_.playingB), centred);
  drawLabel(vg, ab.x + ab.w * 3.0F / 4.0F, faceMiddle, "B", slotColour(plugin_.playingB), centred);

  // The label gives the direction of the copy, from the setting playing to the other one.
  drawKey(vg, cellRect(Cell::copy), plugin_.playingB ? "B>A" : "A>B", false, pointerIn(Cell::copy));
  if (plugin_.canRandomize()) {
    drawKey(vg, cellRect(Cell::dice), "Dice", false, pointerIn(Cell::dice));
    drawKey(vg, cellRect(Cell::mutate), "Mutate", false, pointerIn(Cell::mutate));
  }

  const Rect field = cellRect(Cell::name);
  roundedRect(vg, field, 3.0F);
  nvgFillColor(vg, colour(palette::nearBlack));
  nvgFill(vg);
  if (editBuffer || browser_.open) {
    // The half unit inset keeps the 1 wide line, which is centred on its path, inside the field.
    roundedRect(vg, {field.x + 0.5F, field.y + 0.5F, field.w - 1.0F, field.h - 1.0F}, 3.0F);
    nvgStrokeColor(vg, colour(editBuffer ? theme.accent : browserOutline));
    nvgStrokeWidth(vg, 1.0F);
    nvgStroke(vg);
  }
  nvgSave(vg);
  nvgIntersectScissor(vg, field.x, field.y, field.w, field.h);
  const float textX = field.x + 8.0F;
  const float middle = bounds.y + 16.0F;
  const int leftMiddle = NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE;
  if (editBuffer) {
    drawText(vg, textX, middle, *editBuffer, fonts::mono, 12.0F, colour(palette::brightText), leftMiddle);
    const float caretX = textX + textWidth(vg, *editBuffer, fonts::mono, 12.0F) + 1.0F;
    nvgBeginPath(vg);
    nvgRect(vg, caretX, middle - 6.0F, 1.0F, 12.0F);
    nvgFillColor(vg, colour(theme.accent));
    nvgFill(vg);
  } else {
    if (plugin_.presetName.empty())
      drawText(vg, textX, middle, "No preset", fonts::mono, 12.0F, colour(palette::dimText), leftMiddle);
    else
      drawText(vg, textX, middle, plugin_.presetName, fonts::mono, 12.0F, colour(theme.accentText),
               leftMiddle);
    // A small triangle near the right edge: y grows downwards, so its tip points up while the
    // browser is open and down while it is closed.
    const float cx = field.x + field.w - 12.0F;
    nvgBeginPath(vg);
    if (browser_.open) {
      nvgMoveTo(vg, cx - 4.0F, middle + 2.0F);
      nvgLineTo(vg, cx + 4.0F, middle + 2.0F);
      nvgLineTo(vg, cx, middle - 2.0F);
    } else {
      nvgMoveTo(vg, cx - 4.0F, middle - 2.0F);
      nvgLineTo(vg, cx + 4.0F, middle - 2.0F);
      nvgLineTo(vg, cx, middle + 2.0F);
    }
    nvgClosePath(vg);
    nvgFillColor(vg, colour(pointerIn(Cell::name) ? palette::brightText : palette::dimText));
    nvgFill(vg);
  }
  nvgRestore(vg);
}

}  // namespace kit::ui
