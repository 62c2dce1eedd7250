#pragma once
// The Listen card's meters: input and output peak bars with a short peak hold and clip
// lights that stay lit until clicked, and the phone readout, how much louder the output
// reads than the input in the phone band (Small Speaker's) over the last 3 s. Fed by the
// plug-in's per-block peaks and its input and output histories; nothing else runs on
// the audio thread for them.
#include <array>
#include <cstdint>
#include <string>

#include "kit/ui/view/Widget.h"
#include "product/dsp/SmallSpeaker.h"

namespace qor {

class Dunlo;

// The readout's text: "Phone +6.2 dB", or "Phone --" without a level to compare.
std::string phoneReadoutText(double inMeanSquare, double outMeanSquare);

// The phone band's mean squares of two equally long mono feeds over a sliding window of
// about 3 s, kept as 100 ms pieces.
class PhoneWindow {
public:
  void prepare(double sampleRate);
  void add(const float* in, const float* out, std::size_t n);
  // Over the window; an input mean square below -60 dB full-band counts as silence (0).
  double inMeanSquare() const;
  double outMeanSquare() const;

private:
  static constexpr std::size_t pieces = 30;
  struct Piece {
    double in = 0, out = 0, full = 0;
    std::size_t n = 0;
  };
  SmallSpeakerSections inBand{}, outBand{};
  std::array<Piece, pieces> window{};
  std::size_t current = 0, pieceLength = 4800;
  double sums(double Piece::*field) const;
};

class LevelMeters : public kit::ui::Widget {
public:
  LevelMeters(Dunlo& dunlo, kit::ui::Rect r);
  void draw(NVGcontext* vg) override;
  void animate(double dt) override;
  // Until the bars and their holds have fallen off the left end, no peak waits that
  // would show, and the readout has come to rest ("Phone --" after 3 s of silence, or
  // the last level while the host has stopped); never while the stage is frozen (the
  // meters hold with the pictures).
  bool animating() const override;
  std::optional<kit::ui::Help> help() const override;
  void mouseDown(kit::ui::Point p, bool fine) override;

  struct Meter {
    float level = 0, hold = 0;  // linear peak, falling; the held peak
    double holdAge = 0;         // seconds since the hold was set
    bool clipped = false;       // stays until clicked
  };
  const Meter& input() const { return meters_[0]; }
  const Meter& output() const { return meters_[1]; }
  std::string readout() const { return phoneReadoutText(phone_.inMeanSquare(), phone_.outMeanSquare()); }

private:
  void readHistories();
  Dunlo& dunlo_;
  std::array<Meter, 2> meters_{};
  PhoneWindow phone_;
  std::uint64_t read_ = 0;  // history samples taken into the phone window
  double rate_ = 0;
};

}  // namespace qor
