// The cost of one full editor frame at 880 x 600 (the product's default size), drawn
// into a Framebuffer with the window's steps (offscreen passes, clear, the view, the
// resize grip), relative to an empty NanoVG frame of the same size, at zoom 1 and 2
// (the argument: native pixels per logical pixel). glFinish ends each
// iteration so the rasteriser's work is counted. Compare the two times as a ratio.
#include "OffscreenGl.h"

#include "kit/ui/Draw.h"
#include "kit/ui/Fonts.h"
#include "kit/ui/Framebuffer.h"
#include "kit/ui/Header.h"
#include "kit/ui/NanoVgGl.h"
#include "kit/ui/Palette.h"
#include "kit/ui/Theme.h"
#include "kit/ui/View.h"
#include "product/Dunlo.h"
#include "tools/host/Host.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int width = 880;
constexpr int height = 600;

struct Editor {
  OffscreenGl gl{64, 64};
  kit::ui::Framebuffer target;
  kit::host::Host host;
  qor::Dunlo plugin{host.clapHost()};
  kit::ui::View view;

  Editor() {
    if (!gl.vg()) return;
    kit::ui::fonts::loadFonts(gl.vg());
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

  void frame(bool withEditor, int zoom) {
    NVGcontext* vg = gl.vg();
    const auto scale = static_cast<float>(zoom);
    const double dt = 1.0 / 60.0;
    kit::ui::setCurrentTheme(plugin.theme);
    if (withEditor) view.renderOffscreen(vg, scale, dt);
    target.bind();
    glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    nvgBeginFrame(vg, width, height, scale);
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

void run(benchmark::State& state, bool withEditor) {
  if (!haveDisplay()) {
    state.SkipWithError("no X server: DISPLAY is not set");
    return;
  }
  Editor& e = editor();
  const auto zoom = static_cast<int>(state.range(0));
  if (e.gl.vg()) e.target.ensure(e.gl.vg(), width * zoom, height * zoom);
  if (!e.ok()) {
    state.SkipWithError("no GL 3.3 context or framebuffer");
    return;
  }
  e.frame(withEditor, zoom);  // warm: shaders, glyph atlas
  for (auto _ : state) e.frame(withEditor, zoom);
}

void emptyFrame(benchmark::State& state) { run(state, false); }
void editorFrame(benchmark::State& state) { run(state, true); }
}  // namespace

BENCHMARK(emptyFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(editorFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
