// The stage drawn with real GL: traces added on its opaque black layer (areas as colour
// times alpha summed), the frequency grid at one x whatever the rate, the trails layer
// fading and Off clearing it, and Freeze holding it.
#include "GlTest.h"

#include <cmath>
#include <memory>
#include <vector>

#include "kit/plugin/SignalHistory.h"
#include "kit/ui/Draw.h"
#include "kit/ui/Palette.h"
#include "kit/ui/SpectrumAxes.h"
#include "kit/ui/SpectrumTrace.h"
#include "kit/ui/Stage.h"
#include "kit/ui/View.h"

namespace kit::ui {
namespace {

constexpr Rect stageRect{10, 10, 512, 168};
constexpr int imageW = 532, imageH = 188;
constexpr uint32_t accent = 0xEDB793;  // the product's

// Exactly one frame of samples with an impulse at the window's centre: a flat spectrum
// at 20 log10(amplitude x 4/2048) dB in every bin.
std::unique_ptr<SignalHistory> impulse(float amplitude, double rate) {
  auto h = std::make_unique<SignalHistory>();
  h->sampleRate = rate;
  std::vector<float> x(SpectrumTrace::frameSize, 0.0F);
  x[SpectrumTrace::frameSize / 2] = amplitude;
  h->write(x.data(), static_cast<uint32_t>(x.size()));
  return h;
}

// A trace that draws a white rectangle into the trails layer while lit, and nothing else.
struct TrailTrace : Trace {
  bool lit = true;
  void update(double) override {}
  bool animating() const override { return false; }
  void draw(NVGcontext*, Rect, float) override {}
  void drawTrails(NVGcontext* vg, Rect r, float) override {
    if (!lit) return;
    nvgBeginPath(vg);
    nvgRect(vg, r.x, r.y, r.w, r.h);
    nvgFillColor(vg, nvgRGBf(1.0F, 1.0F, 1.0F));
    nvgFill(vg);
  }
};

class StageDraw : public GlTest {
protected:
  void TearDown() override {
    view.releaseFramebuffers();
    GlTest::TearDown();
  }
  Stage& makeStage() {
    view.reset(imageW, imageH);
    return view.add(std::make_unique<Stage>(view, stageRect, StageSettings{glow, trails, frozen}));
  }
  // One editor frame: the offscreen pass, then the stage.
  Image frame(Stage& stage) {
    stage.renderOffscreen(vg, 1.0F, 1.0 / 60.0);
    return render(imageW, imageH, [&](NVGcontext* v) { stage.draw(v); });
  }

  float glow = 0.0F, trails = 0.0F;
  bool frozen = false;
  View view;
};

int channelSum(const Image& image, int y, int fromX, int toX, int shift) {
  int sum = 0;
  for (int x = fromX; x <= toX; ++x) sum += static_cast<int>((image.rgb(x, y) >> shift) & 0xFFU);
  return sum;
}

TEST_F(StageDraw, AreasAddUpOnTheOpaqueBlackLayerAndTheGridStaysPutAtAnyRate) {
  std::vector<int> gridProfile;
  for (double rate : {44100.0, 96000.0}) {
    auto input = impulse(64.0F, rate);  // -18.1 dB
    auto added = impulse(16.0F, rate);  // -30.1 dB
    Stage& stage = makeStage();
    stage.addTrace(std::make_unique<SpectrumTrace>(*input, SpectrumTrace::Look::backdrop,
                                                   [] { return colour(palette::dimText); }));
    stage.addTrace(
        std::make_unique<SpectrumTrace>(*added, SpectrumTrace::Look::front, [] { return colour(accent); }));
    const Image image = frame(stage);
    const float bottom = stageRect.y + stageRect.h;
    const int x = static_cast<int>(xOfFrequency(stageRect, 300.0));  // away from grid lines
    const auto yAt = [&](float level) { return static_cast<int>(yOfLevel(stageRect, level)); };
    EXPECT_EQ(image.rgb(x, yAt(-10.0F)), 0x000000U) << "above both curves: the black layer";
    // Backdrop area only: dim text x 0.16.
    EXPECT_TRUE(near(image.rgb(x, yAt(-24.0F)), 0x191816, 2)) << std::hex << image.rgb(x, yAt(-24.0F));
    // Both areas: accent x 0.28 + dim text x 0.16.
    EXPECT_TRUE(near(image.rgb(x, static_cast<int>(bottom) - 20), 0x5B4B3F, 2))
        << std::hex << image.rgb(x, static_cast<int>(bottom) - 20);
    // The 1 kHz grid line: 1 px of rgb(47, 43, 40) at 0.45 spread over the pixels it
    // touches, at the same place at both rates.
    const int gx = static_cast<int>(xOfFrequency(stageRect, 1000.0));
    const int row = yAt(-8.0F);
    EXPECT_NEAR(channelSum(image, row, gx - 2, gx + 2, 16), 47 * 0.45, 2.5) << rate;
    std::vector<int> profile;
    for (int c = gx - 2; c <= gx + 2; ++c) profile.push_back(static_cast<int>(image.rgb(c, row)));
    if (gridProfile.empty())
      gridProfile = profile;
    else
      EXPECT_EQ(profile, gridProfile) << "the grid does not move with the rate";
  }
}

TEST_F(StageDraw, TrailsLayerFadesOffClearsItAndFreezeHoldsIt) {
  Stage& stage = makeStage();
  auto& trail = static_cast<TrailTrace&>(stage.addTrace(std::make_unique<TrailTrace>()));
  const int x = 200, y = 100;
  trails = 0.2F;  // Short: a time constant of 0.4 s
  EXPECT_EQ(frame(stage).rgb(x, y), 0xFFFFFFU) << "drawn into the layer, shown on the stage";
  trail.lit = false;
  int red = 255;
  for (int f = 1; f <= 24; ++f) red = static_cast<int>(frame(stage).rgb(x, y) >> 16);
  EXPECT_NEAR(red, 255.0 * std::exp(-24.0 / 60.0 / 0.4), 8.0) << "faded for 0.4 s";
  frozen = true;
  for (int f = 0; f < 10; ++f) EXPECT_EQ(static_cast<int>(frame(stage).rgb(x, y) >> 16), red) << "frozen";
  frozen = false;
  trails = 0.0F;  // Off: cleared at the next frame
  EXPECT_EQ(frame(stage).rgb(x, y), 0x000000U);
  EXPECT_EQ(stage.layer().width(), 512);
  EXPECT_EQ(stage.layer().height(), 168);
}

}  // namespace
}  // namespace kit::ui
