#pragma once
// kit::ui::SpectrumTrace: the spectrum of one SignalHistory as a curve. Each update it
// copies the newest 2048 samples (when new ones arrived), runs a 2048-point FFT on the
// main thread, maps the bins onto 256 points on the logarithmic frequency axis and lets
// the points fall by 36 dB per second after peaks. Once every point lies on the floor
// and the newest samples are too quiet to lift one, the trace is at rest, however long
// the host goes on feeding silence. Drawn as a filled area under a
// glowing line; the backdrop look is quieter and adds the 100 / 1k / 10k grid.
// All buffers are allocated at construction; update allocates nothing.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <nanovg.h>

#include "kit/glyph/Canvas.h"
#include "kit/ui/stage/SpectrumAnalyser.h"
#include "kit/ui/stage/Trace.h"

namespace kit {
struct SignalHistory;
}

namespace kit::ui {

class SpectrumTrace : public Trace {
public:
  enum class Look : int { backdrop = 0, front = 1 };
  static constexpr std::size_t frameSize = SpectrumAnalyser::frameSize;
  static constexpr std::size_t bins = SpectrumAnalyser::bins;
  static constexpr std::size_t pointCount = SpectrumAnalyser::pointCount;
  static constexpr float fallPerSecond = 36.0F;  // dB
  static constexpr float warmUpFall = 0.6F;      // dB per replayed analysis (36 dB/s at 60 Hz)

  // The history is not owned and must outlive the trace; colour is asked at every draw.
  SpectrumTrace(const SignalHistory& history, Look look, std::function<NVGcolor()> colour);

  void update(double dt) override;
  bool animating() const override;
  void draw(NVGcontext* vg, Rect r, float glow) override;
  void drawTrails(NVGcontext*, Rect, float) override {}  // spectra leave no trails
  bool leavesTrails() const override { return false; }

  // Keeps the points in a store that outlives the editor (the plug-in's): a trace made
  // again after a rebuild or a reopen starts from the picture the last one showed, so a
  // frozen stage holds it. The store is sized here once; updates only overwrite it.
  void keepPointsIn(std::vector<float>& store);

  // dB per point after the ballistics; -84 at construction.
  std::span<const float> points() const { return points_; }
  // dB per FFT bin of the last analysis (-120 floor).
  std::span<const float> spectrum() const { return spectrum_; }
  // Analyses run so far, warm-up included.
  uint64_t analyses() const { return analyses_; }

  // No sample of a frame at most this loud (linear) can lift a point off the floor: a
  // bin reads at most twice the frame's largest sample (the window sums to 1024, the
  // scale is 4/2048), and twice this stays under -84 dB with a margin for rounding.
  static constexpr float quietPeak = 2.8e-5F;

private:
  void analyse();
  void fall(float d, bool fresh);
  void warmUp();
  // The newest frame the history holds is quiet (no sample above quietPeak), so an
  // analysis of it would leave every point on the floor.
  bool newestFrameQuiet(uint64_t written) const;

  const SignalHistory& history_;
  Look look_;
  std::function<NVGcolor()> colour_;
  SpectrumAnalyser analyser_;
  std::vector<float> frame_;     // frameSize samples, oldest first
  std::vector<double> power_;    // bins
  std::vector<float> spectrum_;  // bins, dB
  std::vector<float> levels_;    // pointCount, dB, of the last analysis
  std::vector<float> points_;    // pointCount, dB
  std::vector<float>* kept_ = nullptr;
  uint64_t lastSeen_ = 0;
  bool started_ = false;
  uint64_t analyses_ = 0;
  // The history's count when its newest frame was last found quiet: a host that goes on
  // processing silence is looked at once per new block, a stopped one not at all.
  mutable uint64_t quietAt_ = 0;
};

// The numbers of a look, shared by everything that draws a spectrum.
struct SpectrumStyle {
  float fillAlpha;  // of the area under the curve
  float lineAlpha;
  float lineWidth;  // px
  float glowScale;  // times the stage's glow
};
SpectrumStyle spectrumStyle(SpectrumTrace::Look look);

// The x of axis point i (of pointCount) in r: the centre of its band.
float spectrumPointX(Rect r, std::size_t i);

// Where a spectrum is drawn: across the whole rectangle (a trace), or only where its
// points rise above the level floor (what is at the floor does not exist for the curve).
enum class SpectrumExtent { whole, aboveFloor };

// A spectrum as the traces draw it: points (pointCount levels in dB) as a filled area
// under a glowing line, in colour and the look's style. The editor's traces and the
// pictures of dunlo render draw through this one function (NanoVG or SVG canvas).
void drawSpectrum(glyph::Canvas& canvas, Rect r, std::span<const float> points, glyph::Colour colour,
                  SpectrumTrace::Look look, float glow, SpectrumExtent extent = SpectrumExtent::whole);
void drawSpectrum(NVGcontext* vg, Rect r, std::span<const float> points, NVGcolor colour,
                  SpectrumTrace::Look look, float glow);

// The frequency grid: a faint line at each frequency with its label, either inside at
// the bottom left of the line (the backdrop look: 100 Hz, 1 kHz and 10 kHz) or centred
// under the rectangle (the pictures, whose ends keep their labels inside the width).
struct SpectrumGridLine {
  double hertz;
  const char* label;
};
enum class GridLabels { insideBottom, below };
struct SpectrumGrid {
  std::span<const SpectrumGridLine> lines;
  float labelSize;  // px, "mono"
  GridLabels labels;
};
inline constexpr SpectrumGridLine spectrumGridLines[] = {{100.0, "100"}, {1000.0, "1k"}, {10000.0, "10k"}};
inline constexpr uint32_t spectrumGridColour = 0x2F2B28;  // rgb(47, 43, 40)
inline constexpr float spectrumGridAlpha = 0.45F;
inline constexpr uint32_t spectrumGridLabel = 0x7A736B;  // rgb(122, 115, 107)
inline constexpr float spectrumGridLabelSize = 9.0F;     // "mono"
inline constexpr SpectrumGrid backdropGrid{spectrumGridLines, spectrumGridLabelSize,
                                           GridLabels::insideBottom};
void drawSpectrumGrid(glyph::Canvas& canvas, Rect r, const SpectrumGrid& grid = backdropGrid);
void drawSpectrumGrid(NVGcontext* vg, Rect r);

}  // namespace kit::ui
