#pragma once

#include "product/dsp/SignalPath.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace dsptest {

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(std::size_t n = 0) : left(n), right(n) {}
  std::size_t size() const { return left.size(); }
};

struct RecordingFeed final : qor::FeedSink {
  virtual ~RecordingFeed() = default;
  std::vector<float> in, harm;
  std::vector<std::uint32_t> inPieces, harmPieces;
  void input(const float* mono, std::uint32_t n) override {
    in.insert(in.end(), mono, mono + n);
    inPieces.push_back(n);
  }
  void harmonics(const float* mono, std::uint32_t n) override {
    harm.insert(harm.end(), mono, mono + n);
    harmPieces.push_back(n);
  }
};

// Runs the whole input through the engine in blocks of blockFrames.
inline Stereo render(qor::SignalPath& engine, const Stereo& input, const qor::ParamValues& controls,
                     std::size_t blockFrames = 512, RecordingFeed* feed = nullptr) {
  Stereo out(input.size());
  for (std::size_t start = 0; start < input.size(); start += blockFrames) {
    const auto n = static_cast<std::uint32_t>(std::min(blockFrames, input.size() - start));
    const float* in[2] = {input.left.data() + start, input.right.data() + start};
    float* o[2] = {out.left.data() + start, out.right.data() + start};
    engine.processStereo(in, o, n, controls, feed);
  }
  return out;
}

inline Stereo sine(double hz, double amplitude, double fs, std::size_t n, double phase = 0.0) {
  Stereo s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<float>(
        amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / fs + phase));
    s.left[i] = v;
    s.right[i] = v;
  }
  return s;
}

// A bass-rich test signal: a 55 Hz bass note with overtones, a sub thump and some noise,
// different on the two channels.
inline Stereo bassRich(double fs, std::size_t n, std::uint32_t seed = 1) {
  Stereo s(n);
  std::uint32_t r = seed;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / fs;
    const double env = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 1.5 * t);
    const double bass = env * (0.5 * std::sin(2 * std::numbers::pi * 55 * t) +
                               0.2 * std::sin(2 * std::numbers::pi * 110 * t + 0.3) +
                               0.1 * std::sin(2 * std::numbers::pi * 165 * t + 1.1));
    const double kick = 0.3 * std::exp(-40.0 * std::fmod(t, 0.5)) * std::sin(2 * std::numbers::pi * 45 * t);
    r = r * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(r >> 8) / 16777216.0 - 0.5) * 0.05;
    s.left[i] = static_cast<float>(bass + kick + noise);
    s.right[i] = static_cast<float>(0.9 * bass + kick - noise);
  }
  return s;
}

// Pink noise (Kellet's filter of white noise) under a bass line of plucked notes,
// 41 to 82 Hz, a new one every quarter second.
inline Stereo pinkAndBass(double fs, std::size_t n) {
  Stereo s(n);
  std::uint32_t r = 99;
  double b[2][3]{};
  const double notes[] = {41.2, 55.0, 49.0, 61.7, 82.4, 73.4, 55.0, 46.2};
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / fs;
    const std::size_t note = static_cast<std::size_t>(t * 4.0);
    const double age = t - static_cast<double>(note) / 4.0;
    const double hz = notes[note % 8];
    const double bass = 0.45 * std::exp(-4.0 * age) * std::sin(2.0 * std::numbers::pi * hz * age);
    for (int c = 0; c < 2; ++c) {
      r = r * 1664525u + 1013904223u;
      const double white = static_cast<double>(r >> 8) / 8388608.0 - 1.0;
      b[c][0] = 0.99765 * b[c][0] + white * 0.0990460;
      b[c][1] = 0.96300 * b[c][1] + white * 0.2965164;
      b[c][2] = 0.57000 * b[c][2] + white * 1.0526913;
      const double pink = (b[c][0] + b[c][1] + b[c][2] + white * 0.1848) * 0.01;
      (c == 0 ? s.left : s.right)[i] = static_cast<float>(bass + pink);
    }
  }
  return s;
}

inline Stereo scaled(Stereo s, float gain) {
  for (float& v : s.left) v *= gain;
  for (float& v : s.right) v *= gain;
  return s;
}

inline Stereo square(double hz, float amplitude, std::size_t n, double fs = 48000.0) {
  Stereo s(n);
  for (std::size_t i = 0; i < n; ++i)
    s.left[i] = s.right[i] = std::fmod(static_cast<double>(i) * hz / fs, 1.0) < 0.5 ? amplitude : -amplitude;
  return s;
}

// A sine gliding exponentially from 20 Hz to 20 kHz over n frames.
inline Stereo sweep(float amplitude, std::size_t n, double fs = 48000.0) {
  Stereo s(n);
  const double k = std::log(1000.0) / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double phase =
        2.0 * std::numbers::pi * 20.0 / fs * (std::exp(k * static_cast<double>(i)) - 1.0) / k;
    s.left[i] = s.right[i] = amplitude * static_cast<float>(std::sin(phase));
  }
  return s;
}

// BS.1770 loudness (LUFS, ungated) of s[from..to) at 48 kHz, with the recommendation's
// published coefficients.
inline double loudness(const Stereo& s, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (const std::vector<float>* channel : {&s.left, &s.right}) {
    double z[2][2]{};
    double power = 0.0;
    for (std::size_t i = 0; i < to; ++i) {
      double x = (*channel)[i];
      const double b[2][3] = {{1.53512485958697, -2.69169618940638, 1.19839281085285}, {1.0, -2.0, 1.0}};
      const double a[2][2] = {{-1.69065929318241, 0.73248077421585}, {-1.99004745483398, 0.99007225036621}};
      for (int k = 0; k < 2; ++k) {
        const double y = b[k][0] * x + z[k][0];
        z[k][0] = b[k][1] * x - a[k][0] * y + z[k][1];
        z[k][1] = b[k][2] * x - a[k][1] * y;
        x = y;
      }
      if (i >= from) power += x * x;
    }
    sum += power / static_cast<double>(to - from);
  }
  return -0.691 + 10.0 * std::log10(sum);
}
inline double loudness(const Stereo& s, std::size_t from) { return loudness(s, from, s.size()); }

inline double rms(const std::vector<float>& v, std::size_t from = 0) {
  double sum = 0.0;
  for (std::size_t i = from; i < v.size(); ++i) sum += static_cast<double>(v[i]) * static_cast<double>(v[i]);
  return std::sqrt(sum / static_cast<double>(v.size() - from));
}

// Magnitude of the component at hz (single-bin DFT over v[from..]).
inline double toneLevel(const std::vector<float>& v, double hz, double fs, std::size_t from = 0) {
  double re = 0.0, im = 0.0;
  for (std::size_t i = from; i < v.size(); ++i) {
    const double w = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / fs;
    re += static_cast<double>(v[i]) * std::cos(w);
    im += static_cast<double>(v[i]) * std::sin(w);
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(v.size() - from);
}

inline double dB(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace dsptest
