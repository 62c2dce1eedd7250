#include "tools/dunlo/DemoBassLine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit::dunlo {

DemoBassLine makeDemoBassLine() {
  constexpr double fs = DemoBassLine::sampleRate;
  constexpr double bpm = 120.0;
  constexpr double eighth = 60.0 / bpm / 2.0;  // seconds
  // One bar of eighth notes as semitones above E1 (41.2 Hz), played four times: D1 to
  // B1, lows that a phone cannot play.
  constexpr int riff[16] = {0, 0, 7, 0, 3, 5, 0, 7, 0, 0, 10, 7, 5, 3, 2, -2};
  constexpr double seconds = 8.0;
  const auto frames = static_cast<size_t>(seconds * fs);
  DemoBassLine demo;
  demo.interleaved.resize(frames * 2);
  double phase = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / fs;
    const auto step = static_cast<size_t>(t / eighth);
    const double inNote = t - static_cast<double>(step) * eighth;
    const double hz = 41.2034 * std::pow(2.0, riff[step % 16] / 12.0);
    phase += hz / fs;
    phase -= std::floor(phase);
    const double w = 2.0 * std::numbers::pi * phase;
    // A nearly pure sine (an 808-like sub bass) with a plucked envelope that starts and
    // ends each note in 5 ms, so no click reaches the phone band.
    const double tone = std::sin(w) + 0.08 * std::sin(2 * w);
    const double envelope =
        std::exp(-3.0 * inNote) * std::min({1.0, inNote * 200.0, (eighth - inNote) * 200.0});
    // A soft kick on every beat: a sine falling from 100 Hz to 45 Hz.
    const double beatTime = std::fmod(t, 2.0 * eighth);
    const double kickHz = 45.0 + 55.0 * std::exp(-40.0 * beatTime);
    const double kick =
        0.15 * std::exp(-12.0 * beatTime) * std::sin(2.0 * std::numbers::pi * kickHz * beatTime);
    const double fade = std::min(1.0, (seconds - t) * 20.0);
    // Peaks at about -7 dBFS: Phone Rescue lifts the low notes' harmonics to their level,
    // and the line must come out unclipped.
    const double bass = 0.3 * tone * envelope * fade;
    demo.interleaved[2 * i] = static_cast<float>(bass + kick * fade);
    demo.interleaved[2 * i + 1] = static_cast<float>(0.96 * bass + kick * fade);
  }
  return demo;
}

}  // namespace kit::dunlo
