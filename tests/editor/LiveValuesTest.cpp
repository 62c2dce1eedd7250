// Live values on a knob: the test plug-in's modulation of "level" drawn on the knob in
// its editor (the product has no source; its knobs draw none of this).
#include <gtest/gtest.h>

#include <cmath>

#include "kit/ui/widgets/Knob.h"
#include "tests/editor/EditorRig.h"
#include "tools/testplugin/TestPluginEditor.h"

namespace kit::editortest {
namespace {

using testplugin::levelKnobRect;

TEST(TestPluginKnob, TheTestPluginsModulationShowsOnItsKnobAndKeepsItDrawing) {
  KIT_NEED_DISPLAY();
  EditorRig rig;
  ASSERT_TRUE(rig.open());
  rig.run(200);
  const float cx = levelKnobRect.x + levelKnobRect.w / 2, cy = levelKnobRect.y + 24;
  const ui::KnobGeometry g = ui::knobGeometry(ui::KnobStyle::compact);
  const auto at = [&](double n, float radius) {
    const float a = ui::knobAngle(n);
    return rig.parent->pixel(int(std::floor(cx + std::cos(a) * radius)),
                             int(std::floor(cy + std::sin(a) * radius)));
  };
  const auto sum = [](host::Pixel p) { return int(p.r) + int(p.g) + int(p.b); };
  const float inner = g.ringRadius - g.ringWidth / 2 - 2.75F;  // where the live arcs run
  // "level" rests at 50 %: at 90 % the ring shows its track; inside it, the background.
  EXPECT_EQ(at(0.9, g.ringRadius), (host::Pixel{47, 43, 40}));
  const host::Pixel quiet = at(0.6, inner);

  rig.plugin->modulation.assigned = true;
  rig.plugin->modulation.live = 0.9;
  rig.run(150);  // no parameter changed: only the knob's animating() brings frames
  EXPECT_EQ(at(0.9, g.ringRadius), (host::Pixel{236, 231, 225})) << "the live value's dot";
  EXPECT_GT(sum(at(0.6, inner)), sum(quiet) + 150) << "the live arc from the value to the live value";

  rig.plugin->modulation.assigned = false;
  rig.plugin->modulation.live = -1.0;
  rig.run(150);
  EXPECT_FALSE(rig.window().view().animating()) << "unassigned: no more frames asked for";
}

}  // namespace
}  // namespace kit::editortest
