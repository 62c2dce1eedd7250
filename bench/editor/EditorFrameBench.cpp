// The cost of one full editor frame at 880 x 600 (the product's default size), drawn
// into a Framebuffer with the window's steps (offscreen passes, clear, the view, the
// resize grip), relative to an empty NanoVG frame of the same size, at zoom 1 and 2
// (the argument: native pixels per logical pixel). glFinish ends each
// iteration so the rasteriser's work is counted. Compare the two times as a ratio.
// The live variant feeds both spectrum histories a frame's worth of new samples per
// iteration (as audio at 48 kHz does at 60 frames per second) with Glow at Bright, at
// zoom 1 and 2, drawn over the still pictures of the widgets that do not move, as a
// playing editor draws. The live-input variant announces a change at every frame
// (input goes on meanwhile), so everything is drawn whole, as in every idle frame; the
// still counter tells the share of frames drawn over the pictures. The trace benchmarks
// time the two traces' main-thread work alone: one steady update each, and the warm-up
// a freshly built editor runs.
#include "OffscreenGl.h"

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Framebuffer.h"
#include "kit/ui/widgets/Header.h"
#include "kit/ui/draw/NanoVgGl.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/stage/SpectrumTrace.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/view/View.h"
#include "product/Dunlo.h"
#include "tools/host/Host.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {
constexpr int width = 880;
constexpr int height = 600;
constexpr uint32_t samplesPerFrame = 800;  // 48 kHz at 60 frames per second

// A bass note with overtones and a little noise, continued from call to call.
struct Signal {
  uint64_t at = 0;
  uint32_t noise = 1;
  void write(kit::SignalHistory& h, uint32_t n) {
    std::vector<float> x(n);
    for (float& v : x) {
      const double t = static_cast<double>(at++) / 48000.0;
      noise = noise * 1664525U + 1013904223U;
      v = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 55.0 * t) +
                             0.2 * std::sin(2.0 * std::numbers::pi * 165.0 * t) +
                             0.01 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5));
    }
    h.write(x.data(), n);
  }
};

struct Editor {
  OffscreenGl gl{64, 64};
  kit::ui::Framebuffer target;
  kit::host::Host host;
  qor::Dunlo plugin{host.clapHost()};
  kit::ui::View view;
  Signal input, added;

  Editor() {
    if (!gl.vg()) return;
    kit::ui::fonts::loadFonts(gl.vg());
    target.ensure(gl.vg(), width, height);
    // Half a second of history for the traces' warm-up, as a playing host leaves it.
    input.write(plugin.inputHistory, 24000);
    added.write(plugin.harmonicsHistory, 24000);
    // The window's chrome and the product's widgets, as the editor builds them.
    view.reset(width, height);
    view.add(std::make_unique<kit::ui::Header>(plugin, view, kit::ui::Rect{0, 0, width, 48}));
    plugin.buildView(view);
  }
  ~Editor() {
    gl.makeCurrent();
    view.releaseFramebuffers();
    target.release();
  }

  bool ok() const { return gl.vg() && target.valid(); }

  void frame(bool withEditor, float zoom) {
    NVGcontext* vg = gl.vg();
    const double dt = 1.0 / 60.0;
    kit::ui::setCurrentTheme(plugin.theme);
    if (withEditor) view.renderOffscreen(vg, zoom, dt);
    const auto side = [&](int logical) { return static_cast<int>(std::lround(logical * zoom)); };
    target.ensure(vg, side(width), side(height));
    target.bind();
    const std::array<float, 4> clear =
        withEditor ? kit::ui::View::backgroundColour() : std::array<float, 4>{0.0F, 0.0F, 0.0F, 1.0F};
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (withEditor) view.copyStill();
    nvgBeginFrame(vg, width, height, zoom);
    if (withEditor) {
      view.draw(vg, dt);
      nvgStrokeColor(vg, kit::ui::colour(kit::ui::palette::grip));
      nvgStrokeWidth(vg, 1.0F);
      for (int i = 1; i <= 3; ++i) {
        nvgBeginPath(vg);
        nvgMoveTo(vg, width - 4.0F * i, height - 2.0F);
        nvgLineTo(vg, width - 2.0F, height - 4.0F * i);
        nvgStroke(vg);
      }
    }
    nvgEndFrame(vg);
    target.unbind();
    glFinish();
  }
};

Editor& editor() {
  static Editor* const shared = new Editor();  // one GL context for the whole run
  return *shared;
}

enum class Content { empty, idle, live, liveInput };

void run(benchmark::State& state, Content content) {
  if (!haveDisplay()) {
    state.SkipWithError("no X server: DISPLAY is not set");
    return;
  }
  Editor& e = editor();
  if (!e.ok()) {
    state.SkipWithError("no GL 3.3 context or framebuffer");
    return;
  }
  const float zoom = static_cast<float>(state.range(0));
  const bool live = content == Content::live || content == Content::liveInput;
  e.plugin.glow = live ? 1.0F : 0.5F;
  e.view.stillChanged();
  const auto frame = [&] {
    // An idle editor draws only when something changed.
    if (content == Content::idle || content == Content::liveInput) e.view.stillChanged();
    if (live) {
      e.input.write(e.plugin.inputHistory, samplesPerFrame);
      e.added.write(e.plugin.harmonicsHistory, samplesPerFrame);
    }
    e.frame(content != Content::empty, zoom);
  };
  frame();  // warm: shaders, glyph atlas, the traces' warm-up, the still pictures
  frame();
  int still = 0;
  for (auto _ : state) {
    frame();
    still += e.view.drewFromStill() ? 1 : 0;
  }
  state.counters["still"] = benchmark::Counter(still, benchmark::Counter::kAvgIterations);
}

void emptyFrame(benchmark::State& state) { run(state, Content::empty); }
void editorFrame(benchmark::State& state) { run(state, Content::idle); }
void editorFrameLive(benchmark::State& state) { run(state, Content::live); }
void editorFrameLiveInput(benchmark::State& state) { run(state, Content::liveInput); }

// The two traces of the product over their histories, without GL.
struct Traces {
  std::unique_ptr<kit::SignalHistory> input = std::make_unique<kit::SignalHistory>();
  std::unique_ptr<kit::SignalHistory> added = std::make_unique<kit::SignalHistory>();
  Signal in, out;
  Traces() {
    in.write(*input, 24000);
    out.write(*added, 24000);
  }
  static std::unique_ptr<kit::ui::SpectrumTrace> over(const kit::SignalHistory& h) {
    return std::make_unique<kit::ui::SpectrumTrace>(h, kit::ui::SpectrumTrace::Look::front,
                                                    [] { return nvgRGBf(1.0F, 1.0F, 1.0F); });
  }
};

void traceUpdate(benchmark::State& state) {
  Traces t;
  auto a = Traces::over(*t.input);
  auto b = Traces::over(*t.added);
  a->update(0.0);  // the warm-up, not timed here
  b->update(0.0);
  for (auto _ : state) {
    state.PauseTiming();
    t.in.write(*t.input, samplesPerFrame);
    t.out.write(*t.added, samplesPerFrame);
    state.ResumeTiming();
    a->update(1.0 / 60.0);
    b->update(1.0 / 60.0);
    benchmark::DoNotOptimize(a->points().data());
  }
}

void traceWarmUp(benchmark::State& state) {
  Traces t;
  for (auto _ : state) {
    state.PauseTiming();
    auto a = Traces::over(*t.input);
    auto b = Traces::over(*t.added);
    state.ResumeTiming();
    a->update(1.0 / 60.0);
    b->update(1.0 / 60.0);
    benchmark::DoNotOptimize(b->points().data());
  }
}
}  // namespace

BENCHMARK(emptyFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(editorFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(editorFrameLive)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(editorFrameLiveInput)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(traceUpdate)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(traceWarmUp)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_MAIN();
