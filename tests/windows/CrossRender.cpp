// Renders a fixed set of cases through a Dunlo.clap to a raw file (32-bit floats), so
// that the Windows and the Linux builds of the plug-in can be compared sample by sample:
//   cross_render PLUGIN OUT.f32
//   cross_render --compare A.f32 B.f32 [MAX_ULPS]
// The input is made with exact arithmetic only (no libm), so both builds get the same
// bits; any difference in the output comes from the plug-in.
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace kit::host;

// The name must equal the reported parameter name exactly, including case and spaces, or render
// stops with an error. The value goes into the event unscaled.
struct Setting {
  const char* name;  // parameter name as the plug-in reports it
  double value;      // plain value
};

// One run on a newly created plug-in instance. The block is the largest frame count per process
// call, and an empty settings list leaves the plug-in at its defaults.
struct Case {
  double rate;
  uint32_t block;
  std::vector<Setting> settings;
};

// The output has no header or case markers, so files can only be compared if both were rendered
// from the same table in the same order.
const Case kCases[] = {
    {48000, 512, {}},
    {44100, 64, {{"Amount", 100}, {"Character", 80}, {"Sub", -12}, {"Frequency", 70}}},
    {96000, 1000, {{"HQ", 1}, {"Small Speaker", 1}}},
    {48000, 37, {{"Delta", 1}, {"Mix", 50}, {"Tone", 60}, {"HQ", 1}}},
    {22050, 4096, {{"Amount", 30}, {"Tone", -80}, {"Frequency", 180}}},
};
constexpr double kSeconds = 0.75;

// A bass-rich test signal: a 55 Hz saw, an 82.5 Hz triangle and a little noise.
float inputSample(uint32_t channel, uint64_t frame, double rate, uint32_t& noise) {
  const double saw = 2.0 * std::fmod(55.0 * static_cast<double>(frame) / rate, 1.0) - 1.0;
  // The second channel runs a quarter period ahead, so the two channels carry different signals.
  // Phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1 in the triangle below.
  const double phase = std::fmod(82.5 * static_cast<double>(frame) / rate + 0.25 * channel, 1.0);
  const double triangle = 4.0 * std::abs(phase - 0.5) - 1.0;
  // Unsigned overflow wraps by definition, so the sequence is the same on every build. The caller
  // holds the state, which advances once per call.
  noise = noise * 1664525u + 1013904223u;
  // The top 24 bits, divided by 2^23, give a value from -1 up to just below 1.
  const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
  return static_cast<float>(0.35 * saw + 0.3 * triangle + 0.02 * white);
}

int render(const std::string& pluginPath, const std::string& outPath) {
  std::string error;
  auto module = Module::load(pluginPath, error);
  if (!module) {
    std::fprintf(stderr, "cross_render: %s\n", error.c_str());
    return 1;
  }
  std::vector<float> all;
  for (const Case& c : kCases) {
    // Declared before the plug-in so that it is destroyed after it.
    Host host;
    auto plugin = PluginInstance::create(*module, host.clapHost(), error);
    if (!plugin || !plugin->activate(c.rate, 1, c.block) || !plugin->startProcessing()) {
      std::fprintf(stderr, "cross_render: cannot start the plug-in at %g Hz: %s\n", c.rate, error.c_str());
      return 1;
    }
    InputEvents settings;
    for (const Setting& s : c.settings) {
      bool found = false;
      for (uint32_t i = 0; i < plugin->paramCount(); ++i) {
        const auto info = plugin->paramInfo(i);
        if (info && std::strcmp(info->name, s.name) == 0) {
          settings.paramValue(0, info->id, s.value);
          found = true;
        }
      }
      if (!found) {
        std::fprintf(stderr, "cross_render: no parameter \"%s\"\n", s.name);
        return 1;
      }
    }
    AudioBuffers buffers = AudioBuffers::stereo(c.block);
    const InputEvents none;
    OutputEvents out;
    // Restarted for each case, so a case's input does not depend on the ones before it.
    uint32_t noise = 12345;
    // A fractional frame is cut off: 22050 Hz gives 16537.5, so 16537 frames.
    const auto total = static_cast<uint64_t>(c.rate * kSeconds);
    for (uint64_t start = 0; start < total; start += c.block) {
      // The last block may be short: 36000 frames in blocks of 37 end with one of 36.
      const auto frames = static_cast<uint32_t>(std::min<uint64_t>(c.block, total - start));
      // Frames outside and channels inside keep the order of noise draws independent of the block
      // size.
      for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t ch = 0; ch < 2; ++ch)
          buffers.input(0, ch)[i] = inputSample(ch, start + i, c.rate, noise);
      out.clear();
      // The settings are sent with the first block only; later blocks carry no events.
      if (plugin->process(buffers, frames, start == 0 ? settings : none, out) == CLAP_PROCESS_ERROR) {
        std::fprintf(stderr, "cross_render: process failed\n");
        return 1;
      }
      for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t ch = 0; ch < 2; ++ch) all.push_back(buffers.output(0, ch)[i]);
    }
  }
  // Opened only after every case has rendered, so a failed render leaves an existing output file
  // untouched.
  std::ofstream file(outPath, std::ios::binary);
  file.write(reinterpret_cast<const char*>(all.data()),
             static_cast<std::streamsize>(all.size() * sizeof(float)));
  if (!file) {
    std::fprintf(stderr, "cross_render: cannot write %s\n", outPath.c_str());
    return 1;
  }
  std::printf("%zu samples\n", all.size());
  return 0;
}

// A file that cannot be opened yields an empty vector, and trailing bytes short of a whole float
// are dropped: 10 bytes give 2 samples.
std::vector<float> readFloats(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// Distance in representable floats (both signs on one number line).
uint64_t ulps(float a, float b) {
  auto key = [](float f) {
    const auto bits = std::bit_cast<int32_t>(f);
    // Negative floats count downwards from zero, so both zeros map to 0 and the smallest values of
    // either sign are 2 apart. 64 bits keep the subtraction from overflowing.
    return bits < 0 ? -static_cast<int64_t>(bits & 0x7FFFFFFF) : static_cast<int64_t>(bits);
  };
  const int64_t d = key(a) - key(b);
  return static_cast<uint64_t>(d < 0 ? -d : d);
}

int compare(const std::string& aPath, const std::string& bPath, uint64_t maxUlps) {
  const std::vector<float> a = readFloats(aPath), b = readFloats(bPath);
  // Without the empty check, two unreadable files would pass as identical.
  if (a.empty() || a.size() != b.size()) {
    std::printf("lengths differ: %zu and %zu samples\n", a.size(), b.size());
    return 1;
  }
  size_t differing = 0, worstAt = 0;
  uint64_t worst = 0;
  double largestAbs = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const uint64_t d = ulps(a[i], b[i]);
    if (d) ++differing;
    // The strict comparison keeps the first sample that has the worst distance.
    if (d > worst) worst = d, worstAt = i;
    largestAbs = std::max(largestAbs, std::abs(static_cast<double>(a[i]) - static_cast<double>(b[i])));
  }
  if (differing == 0) {
    std::printf("bit-exact: %zu samples identical\n", a.size());
    return 0;
  }
  std::printf(
      "%zu of %zu samples differ; worst %llu ulps at sample %zu (%.9g vs %.9g); "
      "largest absolute difference %.3g\n",
      differing, a.size(), static_cast<unsigned long long>(worst), worstAt, static_cast<double>(a[worstAt]),
      static_cast<double>(b[worstAt]), largestAbs);
  // Only the ulp distance decides the result; the absolute difference is just reported.
  return worst <= maxUlps ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The default limit is 4 ulps. A limit that is not a number parses as 0, which tolerates no
  // distance at all.
  if (argc >= 4 && std::strcmp(argv[1], "--compare") == 0)
    return compare(argv[2], argv[3], argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 4);
  if (argc == 3) return render(argv[1], argv[2]);
  std::fprintf(stderr, "usage: cross_render PLUGIN OUT.f32 | --compare A B [MAX_ULPS]\n");
  return 2;
}
