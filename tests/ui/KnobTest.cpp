// The knob without GL: its geometry and maths, the value box's size and hit test, and
// per interaction through the View the gesture events queued for the host and the undo
// steps recorded.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <tuple>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kit/plugin/Plugin.h"
#include "kit/ui/widgets/Knob.h"
#include "kit/plugin/LiveValues.h"
#include "kit/ui/view/View.h"

namespace kit::ui {
namespace {

enum : uint32_t { linear = 0, logHz = 1, bipolar = 2, level = 3 };

inline constexpr std::array<Param, 4> knobParams{{
    {.id = linear,
     .key = "amount",
     .name = "Amount",
     .unit = Unit::percent,
     .max = 100,
     .def = 50,
     .help = "How much."},
    {.id = logHz,
     .key = "freq",
     .name = "Freq",
     .unit = Unit::hertz,
     .min = 40,
     .max = 200,
     .def = 100,
     .logarithmic = true},
    {.id = bipolar, .key = "tone", .name = "Tone", .unit = Unit::percent, .min = -100, .max = 100},
    {.id = level,
     .key = "sub",
     .name = "Sub",
     .unit = Unit::decibels,
     .min = -60,
     .max = 0,
     .infAtMin = true},
}};

inline const clap_plugin_descriptor knobDescriptor = {
    CLAP_VERSION_INIT, "test.knobs", "Knobs", "qor", "", "", "", "0.1", "four knobs", nullptr};

// Assignments and a live value for one parameter; takes "modulation" payloads.
struct Modulation : LiveValueSource {
  std::optional<LiveRange> assignments(uint32_t id) const override {
    return id == assigned ? std::optional<LiveRange>(LiveRange{-0.1, 0.2}) : std::nullopt;
  }
  std::optional<double> liveValue(uint32_t id) const override {
    return id == assigned ? std::optional<double>(0.6) : std::nullopt;
  }
  bool acceptsPayload(const Payload&, uint32_t id) const override { return id != logHz; }
  void dropPayload(const Payload& p, uint32_t id) override {
    dropped.push_back(p.label);
    assigned = id;
  }
  uint32_t assigned = 99;
  std::vector<std::string> dropped;
};

class KnobPlugin : public Plugin {
public:
  KnobPlugin() : Plugin(nullptr, &knobDescriptor, knobParams) {}
  void prepare(double) override {}
  void process(const ProcessBlock&) override {}
  EditorSize defaultEditorSize() const override { return {400.0F, 300.0F}; }
  void buildView(View&) override {}
  LiveValueSource* liveValues() override { return source; }
  LiveValueSource* source = nullptr;
};

TEST(KnobMaths, GeometryAnglesAndBipolarRule) {
  for (const auto& [style, d, ringWidth, height] : {std::tuple{KnobStyle::compact, 48.0F, 3.5F, 91.0F},
                                                    std::tuple{KnobStyle::large, 80.0F, 5.0F, 123.0F}}) {
    const KnobGeometry g = knobGeometry(style);
    EXPECT_EQ(g.diameter, d);
    EXPECT_EQ(g.ringRadius, d / 2 - ringWidth / 2);
    EXPECT_EQ(g.height, d + 4 + 20 + 4 + 11 + 4);
    EXPECT_EQ(knobHeight(style == KnobStyle::compact), height);
  }
  constexpr float pi = std::numbers::pi_v<float>;
  EXPECT_FLOAT_EQ(knobAngle(0.0), 3 * pi / 4);
  EXPECT_FLOAT_EQ(knobAngle(0.5), 3 * pi / 2);  // straight up
  EXPECT_FLOAT_EQ(knobAngle(1.0), 9 * pi / 4);

  struct Case {
    Param p;
    bool bipolar;
  } cases[] = {
      {knobParams[bipolar], true},  // Tone: -100..100
      {knobParams[level], false},   // Sub: -60..0 is unipolar
      {knobParams[linear], false},
      {{.unit = Unit::pan, .min = 0, .max = 1}, true},  // a pan whatever its range
      {{.min = -1, .max = 2}, false},
      {{.min = -1, .max = 1.0000000001}, true},  // symmetric within 1e-9 of the maximum
  };
  for (const Case& c : cases) EXPECT_EQ(isBipolar(c.p), c.bipolar) << c.p.min << ".." << c.p.max;
  // Tone's arc starts at the top centre.
  EXPECT_FLOAT_EQ(knobAngle(knobParams[bipolar].toNormalized(0.0)), 3 * pi / 2);
}

TEST(KnobValueBox, WidthRoundingAndHitTest) {
  struct Width {
    float widest, widget, expected;
  } widths[] = {
      {10, 106, 36}, {20, 106, 36},    // 16 px of margin, never below 36
      {25, 106, 41}, {200, 106, 106},  // never wider than the knob
      {10, 30, 30},                    // a knob narrower than 36
  };
  for (const Width& w : widths) EXPECT_EQ(valueBoxWidth(w.widest, w.widget), w.expected) << w.widest;

  // Centre 77: 77 - 20.5 = 56.5 rounds away from zero to 57.
  const Rect box = valueBoxRect({24, 485, 106, 91}, KnobStyle::compact, 41);
  EXPECT_EQ((std::vector<float>{box.x, box.y, box.w, box.h}), (std::vector<float>{57, 537, 41, 20}));
  EXPECT_EQ(valueBoxRect({0, 0, 100, 123}, KnobStyle::large, 36.4F).y, 84.0F);

  KnobPlugin plugin;
  Knob knob(plugin, linear, {24, 485, 106, 91});
  EXPECT_EQ(knob.boxWidth(), 36.0F);  // before the first draw
  struct Hit {
    Point p;
    bool inside;
  } hits[] = {{{59, 537}, true},  {{58.9F, 545}, false}, {{94.9F, 556.9F}, true},
              {{95, 545}, false}, {{77, 536.9F}, false}, {{77, 557}, false}};
  for (const Hit& h : hits) EXPECT_EQ(knob.editableAt(h.p), h.inside) << h.p.x << "," << h.p.y;
}

TEST(KnobCaption, LabelFunctionThenLabelThenName) {
  KnobPlugin plugin;
  Knob named(plugin, linear, {0, 0, 100, 91});
  EXPECT_EQ(named.caption(), "Amount");
  Knob labelled(plugin, linear, {0, 0, 100, 123}, KnobStyle::large, "Drive");
  EXPECT_EQ(labelled.caption(), "Drive");
  std::string text;
  labelled.setLabelFunction([&text] { return text; });
  EXPECT_EQ(labelled.caption(), "Drive") << "an empty result keeps the label";
  text = "Boost";
  EXPECT_EQ(labelled.caption(), "Boost");
  EXPECT_TRUE(labelled.animating()) << "the caption differs from the one last drawn";
  EXPECT_EQ(named.help()->title, "Amount");
  EXPECT_EQ(named.help()->text, "How much.");
  EXPECT_EQ(named.paramAt(), linear);
}

// ---- interactions through the View, bracketed as the window brackets a press ----

class KnobInput : public ::testing::Test {
public:
  void SetUp() override {
    view.reset(400, 300);
    knob = &view.add(std::make_unique<Knob>(plugin, linear, Rect{0, 0, 100, 91}));
    view.add(std::make_unique<Knob>(plugin, logHz, Rect{100, 0, 100, 91}));
    plugin.set(linear, 20.0);
    plugin.set(logHz, 40.0);
  }
  void press(Point p, bool fine = false, bool isDouble = false) {
    plugin.beginChange();
    view.mouseDown(p, fine, isDouble);
  }
  void release() {
    view.mouseUp();
    // Only the press's own bracket is left open: the knob ended no gesture it did not begin.
    EXPECT_EQ(plugin.changeDepth, 1U);
    plugin.endAllChanges();
  }
  // "B", "E" and the values queued since the last call, in order.
  std::vector<std::string> events() {
    std::vector<std::string> out;
    plugin.paramQueue.drain([&](const QueuedParamEvent& e) {
      if (e.kind == ParamEventKind::gestureBegin) out.push_back("B");
      if (e.kind == ParamEventKind::gestureEnd) out.push_back("E");
      if (e.kind == ParamEventKind::value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", e.value);
        out.emplace_back(text);
      }
      return true;
    });
    return out;
  }
  size_t undoSteps() const { return plugin.history.undoSteps().size(); }

  KnobPlugin plugin;
  View view;
  Knob* knob = nullptr;
  const Point dial{50, 24};
  const Point box{50, 62};
};

TEST_F(KnobInput, EachInteractionIsOneBalancedGestureAndOneUndoStep) {
  using Script = std::function<void(KnobInput&)>;
  const auto drag = [](std::vector<float> ys, bool fine = false, Point at = {50, 24}) {
    return [=](KnobInput& t) {
      t.press(at, fine);
      for (float y : ys) t.view.mouseMove({at.x + 30, y}, fine);  // x is ignored
      t.release();
    };
  };
  const auto typed = [](std::string text, KeyCommand end) {
    return [=](KnobInput& t) {
      t.press(t.box);
      t.release();
      t.press(t.box, false, true);
      t.release();
      t.view.textInput(text);
      t.view.keyCommand(end);
    };
  };
  struct Case {
    const char* name;
    Script run;
    std::vector<std::string> events;
    size_t undoSteps;
    double value;  // of "amount" afterwards
  } cases[] = {
      {"click", drag({}), {"B", "E"}, 0, 20},
      {"drag 110 px up: half the range", drag({-31, -86}), {"B", "45", "70", "E"}, 1, 70},
      {"fine drag 110 px up", drag({-86}, true), {"B", "27.86", "E"}, 1, 20 + 110.0 * 100 / 1400},
      {"past the top, then 22 px down: no reserve", drag({-400, -378}), {"B", "100", "90", "E"}, 1, 90},
      {"wheel notch", [](KnobInput& t) { t.view.wheel(t.dial, 1, false); }, {"B", "22", "E"}, 1, 22},
      {"fine wheel notch down",
       [](KnobInput& t) { t.view.wheel(t.dial, -1, true); },
       {"B", "19.6", "E"},
       1,
       19.6},
      {"wheel during a drag joins its gesture",
       [](KnobInput& t) {
         t.press(t.dial);
         t.view.mouseMove({50, 2}, false);
         t.view.wheel(t.dial, 1, false);
         t.view.mouseMove({50, -20}, false);
         t.release();
       },
       {"B", "30", "32", "42", "E"},
       1,
       42},
      {"double click outside the box resets; the held release sends nothing",
       [](KnobInput& t) {
         t.press(t.dial);
         t.release();
         t.press(t.dial, false, true);
         t.view.mouseMove({50, -100}, false);  // held after the reset: no value
         t.release();
       },
       {"B", "E", "B", "50", "E"},
       1,
       50},
      {"typed value with Enter", typed("1e1", KeyCommand::Enter), {"B", "E", "B", "10", "E"}, 1, 10},
      {"typed value with Escape", typed("70", KeyCommand::Escape), {"B", "E"}, 0, 20},
      {"unparsable text", typed("abc", KeyCommand::Enter), {"B", "E"}, 0, 20},
  };
  for (const Case& c : cases) {
    plugin.set(linear, 20.0);
    plugin.history.clear();
    events();
    c.run(*this);
    EXPECT_EQ(events(), c.events) << c.name;
    EXPECT_EQ(undoSteps(), c.undoSteps) << c.name;
    EXPECT_NEAR(plugin.paramValue(linear), c.value, 1e-9) << c.name;
    EXPECT_FALSE(knob->dragging()) << c.name;
    EXPECT_FALSE(view.editing()) << c.name;
  }
}

TEST_F(KnobInput, LogarithmicRangeMovesByEqualRatios) {
  press({150, 24});
  view.mouseMove({150, -31}, false);
  view.mouseMove({150, -86}, false);  // 110 px: half of the normalised range
  release();
  EXPECT_NEAR(plugin.paramValue(logHz), std::sqrt(40.0 * 200.0), 1e-9);
}

TEST_F(KnobInput, DoubleClickOnTheBoxEditsTheValueTextAllSelected) {
  plugin.set(logHz, 150.0);
  press({150, 62});
  release();
  press({150, 62}, false, true);
  ASSERT_TRUE(view.editing());
  EXPECT_EQ(view.editText(), "150 Hz");
  Widget& edited = *view.editTarget();
  EXPECT_TRUE(edited.replaceOnType);
  view.textInput("1");
  EXPECT_FALSE(edited.replaceOnType);
  view.textInput("99.6");
  view.keyCommand(KeyCommand::Enter);
  EXPECT_EQ(plugin.paramValue(logHz), 199.6);
  release();
}

TEST_F(KnobInput, ARebuildDuringADragEndsItsGestureOnce) {
  press(dial);
  view.mouseMove({50, 2}, false);
  view.reset(500, 300);  // a new size or a new view revision
  EXPECT_EQ(events(), (std::vector<std::string>{"B", "30", "E"}));
  release();
  view.mouseMove({50, -50}, false);
  EXPECT_TRUE(events().empty()) << "the release after the rebuild sends nothing";
  EXPECT_EQ(undoSteps(), 1U);
}

TEST(KnobLiveValues, OnlyWithASourceAndOnlyModulationPayloads) {
  KnobPlugin plugin;
  Knob knob(plugin, linear, {0, 0, 100, 91});
  const Payload modulation{"modulation", 3, "LFO 1"}, preset{"preset", 0, "x"};
  EXPECT_FALSE(knob.acceptsPayload(modulation)) << "no source: every payload is refused";
  knob.dropPayload(modulation);
  EXPECT_FALSE(knob.animating());

  Modulation source;
  plugin.source = &source;
  EXPECT_TRUE(knob.acceptsPayload(modulation));
  EXPECT_FALSE(knob.acceptsPayload(preset));
  EXPECT_FALSE(Knob(plugin, logHz, {0, 0, 100, 91}).acceptsPayload(modulation)) << "the source decides";
  knob.dropPayload(preset);
  EXPECT_FALSE(knob.animating());
  knob.dropPayload(modulation);
  EXPECT_EQ(source.dropped, (std::vector<std::string>{"LFO 1"}));
  EXPECT_TRUE(knob.animating()) << "assigned: the live value moves";
}

}  // namespace
}  // namespace kit::ui
