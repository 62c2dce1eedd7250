// What the tracks VST3 hosts use costs, through the built module's VST3 face: one frame
// of a stereo float track against mono, mono-to-stereo and 64-bit ones, with bypass on
// and while it fades; 64 instances on silence (asleep past the tail) against 64 on
// music; and a read of the program list (the preset folder walked again). 512-frame
// blocks at 48 kHz; each figure is the best of several runs, the cases taking turns.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "product/DunloParams.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Vst3Instance.h"
#include "tools/vst3host/Vst3Module.h"
#include "vst3/units.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 frames = 512;
constexpr int runs = 9;
constexpr ParamID bypassId = 0x7FFF0001;

float bass(uint32_t channel, uint32_t frame) {
  return 0.5f * std::sin(0.013f * static_cast<float>(frame) + 0.4f * static_cast<float>(channel));
}

struct Case {
  const char* name;
  std::function<void()> block;
  int blocks;  // per run
  int frames;  // counted per block (all instances)
  double best = 1e30;
};

double nsPerFrame(const Case& c) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < c.blocks; ++i) c.block();
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / (c.blocks * static_cast<double>(c.frames));
}

}  // namespace

int main() {
  std::string error;
  auto module = kit::vst3host::Vst3Module::load(KIT_DUNLO_VST3, error);
  if (!module) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  kit::vst3host::HostContext context;
  std::vector<std::unique_ptr<kit::vst3host::Vst3Instance>> all;
  const auto make = [&](SpeakerArrangement in, SpeakerArrangement out, int32 size) {
    auto instance = kit::vst3host::Vst3Instance::create(*module, &context, nullptr, error);
    if (!instance || !instance->start(48000.0, frames, kRealtime, in, out, size)) {
      std::fprintf(stderr, "cannot start an instance: %s\n", error.c_str());
      std::exit(1);
    }
    for (int c = 0; c < 2; ++c)
      for (int32 i = 0; i < frames; ++i) {
        instance->input(c)[i] = bass(static_cast<uint32_t>(c), static_cast<uint32_t>(i));
        instance->input64(c)[i] = static_cast<double>(instance->input(c)[i]);
      }
    all.push_back(std::move(instance));
    return all.back().get();
  };
  auto* stereo = make(SpeakerArr::kStereo, SpeakerArr::kStereo, kSample32);
  auto* mono = make(SpeakerArr::kMono, SpeakerArr::kMono, kSample32);
  auto* monoToStereo = make(SpeakerArr::kMono, SpeakerArr::kStereo, kSample32);
  auto* wide = make(SpeakerArr::kStereo, SpeakerArr::kStereo, kSample64);
  auto* bypassed = make(SpeakerArr::kStereo, SpeakerArr::kStereo, kSample32);
  bypassed->controller()->setParamNormalized(bypassId, 1.0);
  auto* fading = make(SpeakerArr::kStereo, SpeakerArr::kStereo, kSample32);
  bool fadingOn = false;

  std::vector<kit::vst3host::Vst3Instance*> music, silence;
  for (int i = 0; i < 64; ++i) music.push_back(make(SpeakerArr::kStereo, SpeakerArr::kStereo, kSample32));
  for (int i = 0; i < 64; ++i) {
    auto* each = make(SpeakerArr::kStereo, SpeakerArr::kStereo, kSample32);
    for (int c = 0; c < 2; ++c) std::fill(each->input(c), each->input(c) + frames, 0.0f);
    // Past the tail: asleep from here on.
    const uint32 tail = each->processor()->getTailSamples();
    for (uint32 done = 0; done <= tail + frames; done += frames) each->process(frames);
    silence.push_back(each);
  }

  void* obj = nullptr;
  stereo->component()->queryInterface(IUnitInfo::iid.bytes, &obj);
  auto* units = static_cast<IUnitInfo*>(obj);

  std::vector<Case> cases = {
      {"stereo float (reference)", [&] { stereo->process(frames); }, 200, frames},
      {"mono", [&] { mono->process(frames); }, 200, frames},
      {"mono to stereo", [&] { monoToStereo->process(frames); }, 200, frames},
      {"stereo 64-bit", [&] { wide->process(frames); }, 200, frames},
      {"bypass on", [&] { bypassed->process(frames); }, 200, frames},
      {"bypass fading (toggled every 20 ms)",
       [&] {
         static int n = 0;
         if (++n % 2 == 0) {
           fadingOn = !fadingOn;
           fading->controller()->setParamNormalized(bypassId, fadingOn ? 1.0 : 0.0);
         }
         fading->process(frames);
       },
       200, frames},
      {"64 instances on music",
       [&] {
         for (auto* each : music) each->process(frames);
       },
       10, 64 * frames},
      {"64 instances on silence, asleep",
       [&] {
         for (auto* each : silence) each->process(frames);
       },
       10, 64 * frames},
  };
  for (auto& c : cases) nsPerFrame(c);  // warm up
  for (int r = 0; r < runs; ++r)
    for (auto& c : cases) c.best = std::min(c.best, nsPerFrame(c));
  std::printf("512-frame blocks, 48 kHz                    ns/frame   vs stereo float\n");
  for (const auto& c : cases) std::printf("%-42s %9.3f   %7.3f\n", c.name, c.best, c.best / cases[0].best);

  double bestList = 1e30;
  for (int r = 0; r < runs; ++r) {
    ProgramListInfo list{};
    const auto start = std::chrono::steady_clock::now();
    units->getProgramListInfo(0, list);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    bestList = std::min(bestList, spent.count());
  }
  std::printf("program list read again (preset folder walk)  %.1f us\n", bestList);
  units->release();
  return 0;
}
