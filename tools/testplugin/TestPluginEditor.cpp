/*
 * Puts widgets for the "level" and "mode" parameters into a view and feeds the test plug-in's
 * modulation to the level knob. LevelEntry and LevelPad keep no copy of the level: they read and
 * set it through the shared Plugin. Typed text goes through setParamFromText, while key steps and
 * pad drags call setParam inside a gesture. ModulationSource reads TestPlugin::modulation in
 * place, so a change a test makes there is seen at the next query.
 */
#include "tools/testplugin/TestPluginEditor.h"

#include <nanovg.h>

#include <algorithm>
#include <cstdio>

#include "kit/plugin/Plugin.h"
#include "kit/shot/Capture.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/widgets/Knob.h"
#include "kit/plugin/LiveValues.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/widgets/Toggles.h"
#include "kit/ui/view/View.h"
#include "kit/ui/window/WindowFactory.h"
#include "tools/testplugin/Probe.h"
#include "tools/testplugin/TestPlugin.h"

namespace kit::testplugin {

LevelEntry::LevelEntry(Plugin& plugin, ui::View& view, ui::Rect r)
    : Widget(r), plugin_(plugin), view_(view) {}

std::string LevelEntry::editText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%g", plugin_.paramValue(level));
  return text;
}

void LevelEntry::mouseDown(ui::Point, bool) {
  if (wantsKeys()) view_.beginEdit(*this);
}

void LevelEntry::commitText(std::string_view text) { plugin_.setParamFromText(level, text); }

bool LevelEntry::wantsKeys() const { return plugin_.paramValue(mode) > 0.5; }

void LevelEntry::keyCommand(ui::KeyCommand k) {
  if (k != ui::KeyCommand::Up && k != ui::KeyCommand::Down) return;
  // A level of 40 becomes 41 on Up and 39 on Down, with no clamping here. The gesture opens and
  // closes around the single step, since no later event would close it.
  const double step = k == ui::KeyCommand::Up ? 1.0 : -1.0;
  plugin_.beginGesture(level);
  plugin_.setParam(level, plugin_.paramValue(level) + step);
  plugin_.endGesture(level);
}

std::optional<ui::Help> LevelEntry::help() const {
  return ui::Help{"Level", "Double-click to type a level."};
}

std::optional<uint32_t> LevelEntry::paramAt() const { return level; }

void LevelEntry::draw(NVGcontext* vg) {
  ui::drawPanel(vg, bounds, ui::colour(editBuffer ? ui::palette::keyFaceHover : ui::palette::keyFace));
  // While an edit is open the typed text is shown with an underscore as its caret, not the
  // parameter's value.
  const std::string shown = editBuffer ? *editBuffer + "_" : editText();
  ui::drawLabel(vg, bounds.x + 8, bounds.y + bounds.h / 2, shown, ui::colour(ui::palette::brightText),
                NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE);
}

double LevelPad::levelAt(ui::Point p) const {
  // With the pad at x 232 and 152 wide, a pointer at x 270 gives 38 / 152 = 0.25, so 25. A drag
  // beyond either edge stays at 0 or 100.
  return std::clamp((p.x - bounds.x) / bounds.w, 0.0F, 1.0F) * 100.0F;
}

void LevelPad::mouseDown(ui::Point p, bool) {
  // The gesture opens before the first change and stays open through mouseDrag until mouseUp, so
  // the whole drag is one edit. The level jumps to the pointer at the press itself.
  plugin_.beginGesture(level);
  plugin_.setParam(level, levelAt(p));
}

void LevelPad::mouseDrag(ui::Point p, bool) { plugin_.setParam(level, levelAt(p)); }

void LevelPad::mouseUp() { plugin_.endGesture(level); }

void LevelPad::draw(NVGcontext* vg) {
  ui::roundedRect(vg, bounds, 4);
  nvgFillColor(vg, ui::colour(pressed ? 0x3A6EA5 : 0x24476B));
  nvgFill(vg);
}

namespace {
// The test plug-in's modulation of "level" as its knob reads it.
class ModulationSource : public LiveValueSource {
public:
  explicit ModulationSource(TestPlugin::Modulation& m) : m_(m) {}
  std::optional<LiveRange> assignments(uint32_t id) const override {
    if (id != level || !m_.assigned) return std::nullopt;
    return LiveRange{m_.lower, m_.upper};
  }
  std::optional<double> liveValue(uint32_t id) const override {
    // A live value of exactly 0 still counts as one.
    if (id != level || m_.live < 0.0) return std::nullopt;
    return m_.live;
  }
  bool acceptsPayload(const ui::Payload&, uint32_t id) const override { return id == level; }
  void dropPayload(const ui::Payload&, uint32_t id) override {
    if (id != level) return;
    // The payload's contents are not examined: the drop turns on the range already held in lower
    // and upper. A repeated drop changes nothing but the count.
    m_.assigned = true;
    ++m_.drops;
  }

private:
  TestPlugin::Modulation& m_;
};
}  // namespace

LiveValueSource* TestPlugin::liveValues() {
  // Made once, so later calls return the same pointer. The source refers to this plug-in's
  // modulation member and must not be used after the plug-in is gone.
  if (!liveSource_) liveSource_ = std::make_shared<ModulationSource>(modulation);
  return liveSource_.get();
}

void buildTestEditor(Plugin& plugin, ui::View& view) {
  view.add(std::make_unique<LevelEntry>(plugin, view, levelEntryRect));
  view.add(std::make_unique<ui::Toggle>(plugin, mode, modeToggleRect));
  view.add(std::make_unique<LevelPad>(plugin, levelPadRect));
  view.add(std::make_unique<ui::Knob>(plugin, level, levelKnobRect));
}

void installEditor() {
  installEditorFactory(&ui::windowFactory());
  ui::installCaptureHook(shot::makeCapture);
}

void TestPlugin::buildView(ui::View& view) { buildTestEditor(*this, view); }

}  // namespace kit::testplugin
