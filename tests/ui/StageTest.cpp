// The stage's buttons and clocks and the frequency lines without GL: level index, control
// bands, linger and fade, nearest line, drags and their gestures and undo steps.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "kit/plugin/SignalHistory.h"
#include "kit/ui/stage/FrequencyLines.h"
#include "kit/ui/stage/SpectrumAxes.h"
#include "kit/ui/stage/SpectrumTrace.h"
#include "kit/ui/stage/Stage.h"
#include "kit/ui/stage/StageControls.h"
#include "kit/ui/view/View.h"
#include "tools/host/Host.h"
#include "tests/ui/LinePlugin.h"

namespace kit::ui {
namespace {

using test::lineParams;
using test::LinePlugin;

struct Events {
  int begins = 0, values = 0, ends = 0;
  bool operator==(const Events&) const = default;
};
Events drain(Plugin& plugin) {
  Events e;
  plugin.paramQueue.drain([&](const QueuedParamEvent& q) {
    e.begins += q.kind == ParamEventKind::gestureBegin;
    e.values += q.kind == ParamEventKind::value;
    e.ends += q.kind == ParamEventKind::gestureEnd;
    return true;
  });
  return e;
}
void PrintTo(const Events& e, std::ostream* os) { *os << e.begins << "/" << e.values << "/" << e.ends; }

constexpr Rect stageRect{24, 90, 832, 286};

// ---- stage settings and buttons -------------------------------------------------

TEST(StageLevels, NearestLevelTiesToTheLowerAndPressesCycle) {
  struct Case {
    float value;
    const StageLevels* levels;
    size_t index;
    float next;
  } cases[] = {
      {0.0F, &glowLevels, 0, 0.5F},    {0.5F, &glowLevels, 1, 1.0F},    {1.0F, &glowLevels, 2, 0.0F},
      {0.25F, &glowLevels, 0, 0.5F},  // a tie shows Off; the next press gives Soft
      {0.26F, &glowLevels, 1, 1.0F},   {0.75F, &glowLevels, 1, 1.0F},   {0.76F, &glowLevels, 2, 0.0F},
      {0.45F, &trailsLevels, 1, 0.7F}, {0.46F, &trailsLevels, 2, 0.0F}, {NAN, &glowLevels, 0, 0.5F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(levelIndex(c.value, *c.levels), c.index) << c.value;
    EXPECT_EQ(nextLevel(c.value, *c.levels), c.next) << c.value;
  }
}

TEST(StageControls, SitInTheStageCornerAndPressesStepOneLevelWithoutGestureOrUndo) {
  host::Host host;
  LinePlugin plugin(host.clapHost());
  StageControls controls(stageRect, {plugin.glow, plugin.trails, plugin.frozen}, &plugin);
  EXPECT_EQ((std::vector<float>{controls.bounds.x, controls.bounds.y, controls.bounds.w, controls.bounds.h}),
            (std::vector<float>{780, 96, 70, 22}));
  struct Press {
    float x, y;
    float glow, trails;
    bool frozen;
  } presses[] = {
      {780, 96, 1.0F, 0.2F, false},         // Glow: Soft -> Bright
      {801.9F, 117.9F, 0.0F, 0.2F, false},  // its last pixel: Off
      {780, 100, 0.5F, 0.2F, false},        // Soft again
      {802, 100, 0.5F, 0.2F, false},        // the 2 px gap between Glow and Trails
      {804, 100, 0.5F, 0.7F, false},        // Trails: Short -> Long
      {825.9F, 100, 0.5F, 0.0F, false},     // Off
      {826, 100, 0.5F, 0.0F, false},        // gap
      {828, 100, 0.5F, 0.0F, true},         // Freeze
      {849.9F, 100, 0.5F, 0.0F, false},     // and off again
      {850, 100, 0.5F, 0.0F, false},        // right of the buttons
      {830, 118, 0.5F, 0.0F, false},        // below them
      {830, 95.9F, 0.5F, 0.0F, false},      // above them
  };
  for (const Press& p : presses) {
    const float glow = plugin.glow, trails = plugin.trails;
    const size_t marks = host.count("state.mark_dirty");
    plugin.beginChange();  // as the window brackets every press
    controls.mouseDown({p.x, p.y}, false);
    plugin.endAllChanges();
    // Glow and trails are saved, Freeze is not: the host is told of the first two only.
    EXPECT_EQ(host.count("state.mark_dirty") - marks,
              glow != plugin.glow || trails != plugin.trails ? 1U : 0U)
        << p.x << ", " << p.y;
    EXPECT_EQ(plugin.glow, p.glow) << p.x << ", " << p.y;
    EXPECT_EQ(plugin.trails, p.trails) << p.x << ", " << p.y;
    EXPECT_EQ(plugin.frozen, p.frozen) << p.x << ", " << p.y;
  }
  // The second press of a double click steps once more.
  controls.mouseDown({804, 100}, false);
  controls.doubleClick();
  EXPECT_EQ(plugin.trails, 0.7F);
  EXPECT_EQ(drain(plugin), Events{}) << "no parameter gesture";
  EXPECT_TRUE(plugin.history.undoSteps().empty()) << "no undo step";
}

TEST(StageControls, TooltipsNameTheLevelShown) {
  float glow = 0.25F, trails = 0.7F;
  bool frozen = false;
  StageControls controls(stageRect, {glow, trails, frozen});
  EXPECT_EQ(controls.tooltip(StageControls::Button::glow), "Glow Off");
  EXPECT_EQ(controls.tooltip(StageControls::Button::trails), "Trails Long");
  EXPECT_EQ(controls.tooltip(StageControls::Button::freeze), "Freeze");
  glow = 1.0F;
  frozen = true;
  EXPECT_EQ(controls.tooltip(StageControls::Button::glow), "Glow Bright");
  EXPECT_EQ(controls.tooltip(StageControls::Button::freeze), "Frozen");
}

// ---- stage clocks and passes -----------------------------------------------------

TEST(StageClock, FadeDarkensOnlyInStepsOfSixPercentAndOffClearsEveryFrame) {
  const double dt = 1.0 / 60.0;
  StageClock off;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(off.fade(0.0F, dt), std::optional<float>(1.0F));
  // Short (0.2): time constant 0.4 s; 1 - exp(-t / 0.4) reaches 0.06 after 0.0247 s, so
  // every second frame darkens by 1 - exp(-2/60/0.4).
  StageClock shortTrails;
  EXPECT_EQ(shortTrails.fade(0.2F, dt), std::nullopt);
  const std::optional<float> a = shortTrails.fade(0.2F, dt);
  ASSERT_TRUE(a);
  EXPECT_NEAR(*a, 1.0 - std::exp(-2.0 / 60.0 / 0.4), 1e-6);
  EXPECT_EQ(shortTrails.fadeTime, 0.0);
  // Long (0.7): 1.4 s, 0.06 after 0.0866 s: the sixth frame.
  StageClock longTrails;
  int frames = 1;
  while (!longTrails.fade(0.7F, dt)) ++frames;
  EXPECT_EQ(frames, 6);
}

TEST(StageClock, LingersTrailsTimesEightAfterTheTracesSettle) {
  struct Case {
    float trails;
    double linger;
  } cases[] = {{0.0F, 0.0}, {0.2F, 1.6}, {0.7F, 5.6}};
  for (const Case& c : cases) {
    StageClock clock;
    clock.settle(true, c.trails, 0.1);
    EXPECT_NEAR(clock.linger, c.linger, 1e-6);
    int frames = 0;
    for (clock.settle(false, c.trails, 0.1); clock.linger > 0.0; clock.settle(false, c.trails, 0.1)) ++frames;
    EXPECT_NEAR(frames, c.linger * 10.0, 1.0) << c.trails;
    clock.settle(true, c.trails, 0.1);
    EXPECT_NEAR(clock.linger, c.linger, 1e-6) << "busy again: the full linger";
  }
}

TEST(Stage, FrozenOrWithoutItsLayerNothingIsUpdated) {
  auto history = std::make_unique<SignalHistory>();
  std::vector<float> loud(4096, 0.5F);
  history->write(loud.data(), 4096);
  float glow = 0.5F, trails = 0.2F;
  bool frozen = false;
  View view;
  view.reset(880, 600);
  Stage& stage = view.add(std::make_unique<Stage>(view, stageRect, StageSettings{glow, trails, frozen}));
  auto& trace = static_cast<SpectrumTrace&>(stage.addTrace(std::make_unique<SpectrumTrace>(
      *history, SpectrumTrace::Look::front, [] { return nvgRGBf(1, 1, 1); })));
  EXPECT_TRUE(stage.animating()) << "new samples wait";
  // No GL context: the layer cannot be made, the pass and the updates are skipped.
  stage.renderOffscreen(nullptr, 1.0F, 1.0 / 60.0);
  EXPECT_EQ(trace.analyses(), 0U);
  EXPECT_TRUE(stage.animating());
  frozen = true;
  EXPECT_FALSE(stage.animating());
  EXPECT_FALSE(stage.hittable()) << "the pointer goes to the lines and buttons in front";
}

// ---- frequency lines ---------------------------------------------------------------

std::vector<LineSpec> bassAndPhone() {
  std::vector<LineSpec> lines(2);
  lines[0].paramId = 0;
  lines[0].label = "Bass";
  lines[1].frequency = 200.0;
  lines[1].label = "Phone";
  return lines;
}

TEST(FrequencyLines, NearestLineWithinSixPixelsLaterWinsTies) {
  LinePlugin plugin;
  plugin.set(0, 100.0);
  // Two lines 3 px apart: each takes its own side; two lines on one spot: the later.
  const float x100 = xOfFrequency(stageRect, 100.0);
  plugin.set(1, frequencyAtX(stageRect, x100 + 3.0F));
  std::vector<LineSpec> lines(4);
  lines[0].paramId = 0;
  lines[1].paramId = 1;
  lines[2].frequency = 100.0;  // a mark on the same spot: never taken
  lines[3].paramId = 0;
  FrequencyLines near(plugin, stageRect, std::move(lines));
  EXPECT_EQ(near.nearestLine(x100 + 1.0F), 3);
  EXPECT_EQ(near.nearestLine(x100 + 2.0F), 1);
  EXPECT_EQ(near.nearestLine(x100 - 1.0F), 3) << "equal distances: the later line";

  FrequencyLines product(plugin, stageRect, bassAndPhone());
  struct Case {
    float dx;
    int32_t line;
  } cases[] = {{0.0F, 0}, {6.0F, 0}, {-6.0F, 0}, {6.01F, -1}, {-7.0F, -1}, {7.0F, -1}};
  for (const Case& c : cases) EXPECT_EQ(product.nearestLine(x100 + c.dx), c.line) << c.dx;
  const float x200 = xOfFrequency(stageRect, 200.0);
  EXPECT_NEAR(x200, stageRect.x + stageRect.w / 3.0F, 1e-3) << "Phone ends Frequency's stretch";
  EXPECT_EQ(product.nearestLine(x200), -1) << "a mark is never taken";

  // paramAt: the line gives its parameter, the mark none.
  product.hover({x100 + 4.0F, 200});
  EXPECT_EQ(product.paramAt(), std::optional<uint32_t>(0));
  product.hover({x200, 200});
  EXPECT_EQ(product.paramAt(), std::nullopt);

  // A hidden line is neither hit nor drawn.
  std::vector<LineSpec> hidden = bassAndPhone();
  hidden[0].visible = [] { return false; };
  FrequencyLines none(plugin, stageRect, std::move(hidden));
  EXPECT_EQ(none.nearestLine(x100), -1);
}

TEST(FrequencyLines, DragFollowsTheAbsolutePointerWithinTheRangeAsOneGesture) {
  LinePlugin plugin;
  FrequencyLines lines(plugin, stageRect, bassAndPhone());
  const float x100 = xOfFrequency(stageRect, 100.0);
  struct Step {
    float x, y;
    bool fine;
    double hertz;
  } steps[] = {
      {xOfFrequency(stageRect, 150.0), 200, false, 150.0},
      {xOfFrequency(stageRect, 60.0), 10, true, 60.0},  // fine and vertical motion change nothing
      {stageRect.x + stageRect.w / 3.0F + 1.0F, 200, false, 200.0},  // right of 200 Hz
      {900, 200, false, 200.0},                                      // past the right edge
      {stageRect.x + 2.0F, 200, false, 40.0},                        // left of 40 Hz
      {-50, 200, false, 40.0},
  };
  lines.mouseDown({x100 + 5.0F, 300}, false);
  ASSERT_EQ(lines.dragged(), 0);
  for (const Step& s : steps) {
    lines.mouseDrag({s.x, s.y}, s.fine);
    EXPECT_NEAR(plugin.paramValue(0), s.hertz, 1e-3) << s.x;
  }
  lines.mouseUp();
  EXPECT_EQ(drain(plugin), (Events{1, 6, 1}));
  EXPECT_EQ(lines.dragged(), -1);

  // A press 7 px away drags nothing, and its release ends nothing.
  plugin.set(0, 100.0);
  lines.mouseDown({x100 + 7.0F, 300}, false);
  lines.mouseDrag({x100 + 100.0F, 300}, false);
  lines.mouseUp();
  EXPECT_EQ(drain(plugin), Events{});
  EXPECT_EQ(plugin.paramValue(0), 100.0);
}

TEST(FrequencyLines, ARebuildDuringADragEndsItsGestureOnce) {
  LinePlugin plugin;
  View view;
  view.reset(880, 600);
  view.add(std::make_unique<FrequencyLines>(plugin, stageRect, bassAndPhone()));
  const float x100 = xOfFrequency(stageRect, 100.0);
  view.mouseDown({x100, 200}, false, false);
  view.mouseMove({x100 + 30.0F, 200}, false);
  view.reset(900, 600);  // as a host's set_size rebuilds the editor
  view.mouseUp();        // the release reaches no widget
  EXPECT_EQ(drain(plugin), (Events{1, 1, 1}));
}

TEST(FrequencyLines, TheWheelStepsTheLineAsAKnobsWheelOneGestureANotch) {
  const Param& f = lineParams[0];
  const auto stepped = [&](double from, double notches) {
    return f.fromNormalized(f.toNormalized(from) + notches);
  };
  const float x100 = xOfFrequency(stageRect, 100.0), x200 = xOfFrequency(stageRect, 200.0);
  struct Case {
    const char* name;
    float dx;                                     // of the pointer from the line at 100 Hz
    std::vector<std::pair<float, bool>> notches;  // steps, fine
    bool dragging;
    Events events;
    size_t undoSteps;
    double hertz;
  } cases[] = {
      {"one notch up", 3, {{1, false}}, false, {1, 1, 1}, 1, stepped(100, 0.02)},
      {"two notches down, fine", -5, {{-1, true}, {-1, true}}, false, {2, 2, 2}, 2, stepped(100, -0.008)},
      {"7 px away: nothing", 7, {{1, false}}, false, {}, 0, 100},
      {"over the mark: nothing", x200 - x100, {{1, false}}, false, {}, 0, 100},
      {"during a drag: part of its gesture",
       0,
       {{1, false}, {1, false}},
       true,
       {1, 2, 1},
       1,
       stepped(100, 0.04)},
      {"past the top: the maximum", 0, {{60, false}}, false, {1, 1, 1}, 1, 200},
  };
  for (const Case& c : cases) {
    LinePlugin plugin;
    View view;
    view.reset(880, 600);
    view.add(std::make_unique<FrequencyLines>(plugin, stageRect, bassAndPhone()));
    const Point at{x100 + c.dx, 200};
    view.mouseMove(at, false);
    if (c.dragging) view.mouseDown(at, false, false);
    for (const auto& [steps, fine] : c.notches) view.wheel(at, steps, fine);
    if (c.dragging) view.mouseUp();
    EXPECT_EQ(drain(plugin), c.events) << c.name;
    EXPECT_EQ(plugin.history.undoSteps().size(), c.undoSteps) << c.name;
    EXPECT_NEAR(plugin.paramValue(0), c.hertz, 1e-9) << c.name;
  }
}

TEST(FrequencyLines, DoubleClickResetsToTheDefaultAsOneGestureAndOneUndoStep) {
  LinePlugin plugin;
  plugin.set(0, 180.0);
  FrequencyLines lines(plugin, stageRect, bassAndPhone());
  const float x = xOfFrequency(stageRect, 180.0);
  // As the window delivers a double click: press, release, press (double), release,
  // each press in its own change bracket.
  plugin.beginChange();
  lines.mouseDown({x, 200}, false);
  lines.mouseUp();
  plugin.endAllChanges();
  plugin.beginChange();
  lines.doubleClick();
  lines.mouseUp();
  plugin.endAllChanges();
  EXPECT_EQ(plugin.paramValue(0), 100.0);
  EXPECT_EQ(drain(plugin), (Events{2, 1, 2})) << "the press's empty gesture, then the reset; no stray end";
  EXPECT_EQ(plugin.history.undoSteps().size(), 1U);

  // Away from the line a double click does nothing.
  lines.hover({x + 50.0F, 200});
  lines.doubleClick();
  EXPECT_EQ(drain(plugin), Events{});
}

TEST(FrequencyLines, LabelShowsTheValueWhileHoveredOrDragged) {
  LinePlugin plugin;
  FrequencyLines lines(plugin, stageRect, bassAndPhone());
  const float x100 = xOfFrequency(stageRect, 100.0);
  EXPECT_EQ(lines.labelText(0), "Bass");
  lines.hovered = true;
  lines.hover({x100 + 3.0F, 200});
  EXPECT_EQ(lines.labelText(0), "Bass " + plugin.valueText(lineParams[0], 100.0));
  EXPECT_EQ(lines.labelText(1), "Phone") << "a mark shows no value";
  lines.hover({x100 + 40.0F, 200});
  EXPECT_EQ(lines.labelText(0), "Bass");
  lines.hovered = false;
  lines.mouseDown({x100, 200}, false);
  lines.mouseDrag({xOfFrequency(stageRect, 150.0), 200}, false);
  EXPECT_EQ(lines.labelText(0), "Bass " + plugin.valueText(lineParams[0], 150.0));
  lines.mouseUp();
}

TEST(FrequencyLines, LabelsNeverOverlapTheLaterOneMovesAcrossOrDown) {
  const float x100 = xOfFrequency(stageRect, 100.0), x200 = xOfFrequency(stageRect, 200.0);
  const float right = stageRect.x + stageRect.w;
  const struct {
    const char* name;
    std::vector<LineLabel> labels;
    std::vector<LabelPlace> places;
  } cases[] = {
      {"apart: both right of their lines", {{x100, 22}, {x200, 27}}, {{false, 0}, {false, 0}}},
      {"on one line: the later one goes left", {{x200, 22}, {x200, 27}}, {{false, 0}, {true, 0}}},
      {"\"Bass\" at 170 Hz: \"Phone\" a row down",
       {{xOfFrequency(stageRect, 170.0), 22}, {x200, 27}},
       {{false, 0}, {false, 1}}},
      {"\"Bass\" far enough left: both right", {{x200 - 30, 22}, {x200, 27}}, {{false, 0}, {false, 0}}},
      {"at the right edge: left of its line", {{right - 10, 27}}, {{true, 0}}},
      {"no label takes no place", {{x200 - 5, 0}, {x200, 27}}, {{false, 0}, {false, 0}}},
      {"three on one spot stack", {{x200, 27}, {x200, 27}, {x200, 27}}, {{false, 0}, {true, 0}, {false, 1}}},
  };
  for (const auto& c : cases) {
    const std::vector<LabelPlace> places = placeLineLabels(stageRect, c.labels);
    ASSERT_EQ(places.size(), c.places.size()) << c.name;
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].left, c.places[i].left) << c.name << ", label " << i;
      EXPECT_EQ(places[i].row, c.places[i].row) << c.name << ", label " << i;
    }
  }

  // The Frequency line dragged across its whole range with its value shown, pixel by
  // pixel: its label and "Phone" never share a pixel of a row.
  const auto span = [](const LineLabel& l, LabelPlace p) {
    const float xr = std::round(l.x) + 0.5F;
    return p.left ? std::pair{xr - 4 - l.width, xr - 4} : std::pair{xr + 4, xr + 4 + l.width};
  };
  for (float x = xOfFrequency(stageRect, 40.0); x <= x200; x += 1.0F) {
    const std::vector<LineLabel> labels{{x, 60}, {x200, 27}};  // "Bass 143 Hz", "Phone" in mono 9
    const std::vector<LabelPlace> places = placeLineLabels(stageRect, labels);
    if (places[0].row != places[1].row) continue;
    const auto a = span(labels[0], places[0]), b = span(labels[1], places[1]);
    EXPECT_TRUE(a.second <= b.first || b.second <= a.first) << "overlap with the line at x " << x;
  }
}

}  // namespace
}  // namespace kit::ui
