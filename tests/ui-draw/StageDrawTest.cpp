// The stage drawn with real GL: traces added on its opaque black layer (areas as colour
// times alpha summed), the frequency grid at one x whatever the rate, the trails layer
// fading and Off clearing it, and Freeze holding it.
#include "GlTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>
#include <numbers>
#include <vector>

#include "kit/glyph/NanoVgCanvas.h"
#include "kit/plugin/SignalHistory.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/stage/SpectrumAxes.h"
#include "kit/ui/stage/SpectrumTrace.h"
#include "kit/ui/stage/Stage.h"
#include "kit/ui/view/View.h"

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

// One frame of a sine of amplitude a at hertz (48 kHz).
std::unique_ptr<SignalHistory> sine(double hertz, float amplitude) {
  auto h = std::make_unique<SignalHistory>();
  h->sampleRate = 48000.0;
  std::vector<float> x(SpectrumTrace::frameSize);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = amplitude *
           static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / 48000.0));
  h->write(x.data(), static_cast<uint32_t>(x.size()));
  return h;
}

// The editor's look at Soft glow, pixel by pixel as it was photographed: the backdrop's
// curve and fill (a sine at 300 Hz) and the front one's (1.5 kHz) with their glows, the
// floor lines adding up at the bottom and the "1k" grid label. Whoever redraws the traces
// must keep these within a step or two of 8 bits.
TEST_F(StageDraw, TheTracesKeepTheEditorsLookPixelForPixel) {
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  static constexpr Probe probes[] = {
      {159, 12, 0x000000U},  {159, 145, 0x030303U}, {159, 146, 0x3F3C37U}, {159, 147, 0x968E85U},
      {159, 148, 0x3C3A35U}, {159, 149, 0x1B1A18U}, {159, 150, 0x191816U}, {159, 174, 0x1F1D1AU},
      {159, 175, 0x211E1BU}, {159, 176, 0x362E28U}, {159, 177, 0xFFECC1U}, {210, 12, 0x000000U},
      {210, 21, 0x020202U},  {210, 22, 0x100F0EU},  {210, 23, 0x65605AU},  {210, 24, 0x8D867DU},
      {210, 25, 0x433F3AU},  {210, 26, 0x1C1B19U},  {210, 27, 0x1A1917U},  {210, 28, 0x191816U},
      {210, 174, 0x1F1D1AU}, {210, 175, 0x211E1BU}, {210, 176, 0x362E28U}, {210, 177, 0xFFECC1U},
      {330, 12, 0x020101U},  {330, 13, 0x030202U},  {330, 14, 0x050403U},  {330, 15, 0x060504U},
      {330, 16, 0x070605U},  {330, 17, 0x080605U},  {330, 23, 0x0C0907U},  {330, 24, 0x0F0C0AU},
      {330, 25, 0x130F0CU},  {330, 26, 0x17120EU},  {330, 27, 0x1B1511U},  {330, 28, 0x1F1813U},
      {330, 29, 0x211915U},  {330, 30, 0x48372DU},  {330, 31, 0x6F5545U},  {330, 32, 0x96735DU},
      {330, 33, 0xBD9175U},  {330, 34, 0xE9B390U},  {330, 35, 0xFFD9AFU},  {330, 36, 0xFFE4B8U},
      {330, 37, 0xFFECBEU},  {330, 38, 0xFFF4C5U},  {330, 39, 0xFFE3B7U},  {330, 40, 0xFFCAA3U},
      {330, 41, 0xDFAC8BU},  {330, 42, 0xB88E73U},  {330, 43, 0x91705AU},  {330, 44, 0x6B5242U},
      {330, 45, 0x624B3DU},  {330, 46, 0x5F493BU},  {330, 47, 0x5E493BU},  {330, 48, 0x5E483AU},
      {330, 50, 0x5D483AU},  {330, 52, 0x5C4739U},  {330, 55, 0x5B4639U},  {330, 57, 0x5B4638U},
      {330, 58, 0x5A4638U},  {330, 59, 0x5A4538U},  {330, 61, 0x594537U},  {330, 62, 0x594437U},
      {330, 63, 0x584437U},  {330, 66, 0x574336U},  {330, 69, 0x564336U},  {330, 70, 0x564235U},
      {330, 72, 0x554235U},  {330, 73, 0x554135U},  {330, 75, 0x544134U},  {330, 77, 0x534034U},
      {330, 79, 0x534033U},  {330, 80, 0x523F33U},  {330, 83, 0x513F33U},  {330, 84, 0x513E32U},
      {330, 86, 0x503E32U},  {330, 88, 0x503D31U},  {330, 89, 0x4F3D31U},  {330, 91, 0x4E3C31U},
      {330, 93, 0x4E3C30U},  {330, 94, 0x4D3C30U},  {330, 95, 0x4D3B30U},  {330, 97, 0x4C3B2FU},
      {330, 98, 0x4C3A2FU},  {330, 100, 0x4B3A2FU}, {330, 102, 0x4A392EU}, {330, 168, 0x49392EU},
      {330, 170, 0x49392DU}, {330, 171, 0x49382DU}, {330, 176, 0x4B3B30U}, {330, 177, 0xBAA492U},
      {381, 12, 0x000000U},  {381, 174, 0x060504U}, {381, 175, 0x080605U}, {381, 176, 0x201915U},
      {381, 177, 0xFFFFFFU}, {304, 165, 0x5C5751U}, {305, 170, 0x67615AU}, {309, 168, 0x6E6861U},
      {311, 167, 0x605A54U},
  };
  glow = 0.5F;
  auto input = sine(300.0, 0.5F);
  auto added = sine(1500.0, 0.25F);
  Stage& stage = makeStage();
  stage.addTrace(std::make_unique<SpectrumTrace>(*input, SpectrumTrace::Look::backdrop,
                                                 [] { return colour(palette::dimText); }));
  stage.addTrace(
      std::make_unique<SpectrumTrace>(*added, SpectrumTrace::Look::front, [] { return colour(accent); }));
  const Image image = frame(stage);
  for (const Probe& p : probes)
    EXPECT_TRUE(near(image.rgb(p.x, p.y), p.rgb, 3))
        << p.x << ", " << p.y << ": " << std::hex << image.rgb(p.x, p.y) << " was " << p.rgb;
}

// The editor fills the area under a curve in pieces NanoVG can draw without stencilling;
// on the additive stage they add up to the one whole area the pictures fill: a comb of
// peaks and valleys, runs along the floor, a plateau above the top and a ramp. Only
// single pixels where a cut meets a sharp valley or the floor may differ, by less than
// the fill itself (a piece missing or doubled, or the floor row lost, shows on hundreds).
TEST_F(StageDraw, TheAreaInPiecesAddsUpToTheWholeArea) {
  std::vector<float> points(SpectrumTrace::pointCount);
  for (size_t i = 0; i < points.size(); ++i) {
    const float step = static_cast<float>(i % 7), wobble = static_cast<float>(i % 5);
    const float comb = i % 7 < 3 ? -20.0F - 6.0F * step : -60.0F + wobble;
    const float ramp = -80.0F + 0.9F * static_cast<float>(i) - 126.0F;
    points[i] = i < 20    ? levelFloor
                : i < 60  ? comb
                : i < 80  ? levelFloor
                : i < 100 ? 6.0F
                : i < 140 ? comb
                : i < 200 ? ramp
                          : levelFloor - 10.0F;
  }
  const NVGcolor ink = colour(accent);
  for (SpectrumTrace::Look look : {SpectrumTrace::Look::backdrop, SpectrumTrace::Look::front}) {
    for (float glow : {0.0F, 1.0F}) {
      const auto draw = [&](bool pieces) {
        return render(imageW, imageH, [&](NVGcontext* v) {
          nvgScissor(v, stageRect.x, stageRect.y, stageRect.w, stageRect.h);
          nvgGlobalCompositeBlendFunc(v, NVG_ONE, NVG_ONE);
          if (pieces) {
            drawSpectrum(v, stageRect, points, ink, look, glow);
          } else {
            glyph::NanoVgCanvas canvas(v);
            drawSpectrum(canvas, stageRect, points, {ink.r, ink.g, ink.b, ink.a}, look, glow);
          }
        });
      };
      const Image pieces = draw(true), whole = draw(false);
      int worst = 0, off = 0;
      for (int y = 0; y < imageH; ++y)
        for (int x = 0; x < imageW; ++x) {
          int d = 0;
          for (int shift : {16, 8, 0})
            d = std::max(d, std::abs(static_cast<int>((pieces.rgb(x, y) >> shift) & 0xFFU) -
                                     static_cast<int>((whole.rgb(x, y) >> shift) & 0xFFU)));
          worst = std::max(worst, d);
          off += d > 3 ? 1 : 0;
        }
      const std::string what = "look " + std::to_string(static_cast<int>(look)) + ", glow " +
                               std::to_string(glow) + ": " + std::to_string(off) + " pixels off, by up to " +
                               std::to_string(worst);
      EXPECT_LE(off, 100) << what;
      EXPECT_LT(worst, static_cast<int>(spectrumStyle(look).fillAlpha * 255.0F)) << what;
      RecordProperty("look" + std::to_string(static_cast<int>(look)) + "glow" + std::to_string(glow), what);
    }
  }
}

}  // namespace
}  // namespace kit::ui
