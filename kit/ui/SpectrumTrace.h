#pragma once
// kit::ui::SpectrumTrace: the spectrum of one SignalHistory as a curve. Each update it
// copies the newest 2048 samples (when new ones arrived), runs a 2048-point FFT on the
// main thread, maps the bins onto 256 points on the logarithmic frequency axis and lets
// the points fall by 36 dB per second after peaks. Drawn as a filled area under a
// glowing line; the backdrop look is quieter and adds the 100 / 1k / 10k grid.
// All buffers are allocated at construction; update allocates nothing.
#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <nanovg.h>

#include "kit/ui/Trace.h"

namespace kit {
struct SignalHistory;
}

namespace kit::ui {

class SpectrumTrace : public Trace {
public:
  enum class Look : int { backdrop = 0, front = 1 };
  static constexpr std::size_t frameSize = 2048;
  static constexpr std::size_t bins = frameSize / 2;
  static constexpr std::size_t pointCount = 256;
  static constexpr float fallPerSecond = 36.0F;  // dB
  static constexpr float warmUpFall = 0.6F;      // dB per replayed analysis (36 dB/s at 60 Hz)

  // The history is not owned and must outlive the trace; colour is asked at every draw.
  SpectrumTrace(const SignalHistory& history, Look look, std::function<NVGcolor()> colour);

  void update(double dt) override;
  bool animating() const override;
  void draw(NVGcontext* vg, Rect r, float glow) override;
  void drawTrails(NVGcontext*, Rect, float) override {}  // spectra leave no trails

  // dB per point after the ballistics; -84 at construction.
  std::span<const float> points() const { return points_; }
  // dB per FFT bin of the last analysis (-120 floor).
  std::span<const float> spectrum() const { return spectrum_; }
  // Analyses run so far, warm-up included.
  uint64_t analyses() const { return analyses_; }

private:
  void analyse();
  void fall(float d, bool fresh);
  void warmUp();

  const SignalHistory& history_;
  Look look_;
  std::function<NVGcolor()> colour_;
  std::vector<std::complex<float>> fft_;        // frameSize
  std::vector<float> window_;                   // frameSize, periodic Hann
  std::vector<std::complex<float>> twiddles_;   // bins
  std::vector<float> frame_;                    // frameSize samples, oldest first
  std::vector<float> spectrum_;                 // bins, dB
  std::vector<float> points_;                   // pointCount, dB
  std::array<double, pointCount + 1> edges_{};  // band edges in Hz: point i covers edges i..i+1
  uint64_t lastSeen_ = 0;
  bool started_ = false;
  uint64_t analyses_ = 0;
};

}  // namespace kit::ui
