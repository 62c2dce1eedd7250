/*
 * Synthesises the demo signal sample by sample from the time alone plus one running oscillator
 * phase, mixing a bass note and a kick into each stereo frame.
 */
#include "tools/dunlo/DemoBassLine.h"

#include <cmath>
#include <numbers>

namespace kit::dunlo {

DemoBassLine makeDemoBassLine() {
  constexpr double fs = DemoBassLine::sampleRate;
  constexpr double bpm = 120.0;
  constexpr double eighth = 60.0 / bpm / 2.0;  // seconds
  // One bar of eighth notes as semitones above E1 (41.2 Hz), played four times.
  constexpr int riff[16] = {0, 0, 12, 0, 3, 5, 0, 7, 0, 0, 12, 10, 7, 5, 3, 2};
  constexpr double seconds = 8.0;
  const auto frames = static_cast<size_t>(seconds * fs);
  DemoBassLine demo;
  demo.interleaved.resize(frames * 2);
  double phase = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / fs;
    // At t = 0.6 s the step is 2 and inNote 0.1 s, so the note is 12 semitones up, 82.4 Hz.
    // Sixteen steps last 4 s.
    const auto step = static_cast<size_t>(t / eighth);
    const double inNote = t - static_cast<double>(step) * eighth;
    const double hz = 41.2034 * std::pow(2.0, riff[step % 16] / 12.0);
    // Adding up the phase instead of computing it from t keeps the wave continuous when the pitch
    // changes.
    phase += hz / fs;
    phase -= std::floor(phase);
    const double w = 2.0 * std::numbers::pi * phase;
    // A rounded saw-like tone with a plucked envelope.
    const double tone = std::sin(w) + 0.35 * std::sin(2 * w) + 0.15 * std::sin(3 * w);
    // The attack reaches full level after 1/400 s, which avoids a click at each note.
    const double envelope = std::exp(-3.0 * inNote) * std::min(1.0, inNote * 400.0);
    // Kick on every beat: a falling sine.
    const double beatTime = std::fmod(t, 2.0 * eighth);
    const double kickHz = 45.0 + 90.0 * std::exp(-30.0 * beatTime);
    const double kick =
        0.3 * std::exp(-12.0 * beatTime) * std::sin(2.0 * std::numbers::pi * kickHz * beatTime);
    // Stays at 1 until the last 50 ms, then falls linearly towards 0.
    const double fade = std::min(1.0, (seconds - t) * 20.0);
    const double bass = 0.3 * tone * envelope * fade;
    demo.interleaved[2 * i] = static_cast<float>(bass + kick * fade);
    demo.interleaved[2 * i + 1] = static_cast<float>(0.96 * bass + kick * fade);
  }
  return demo;
}

}  // namespace kit::dunlo
