// Cost of the signal path's stages alone, per stereo frame at 48 kHz in two 256-frame chunks
// (the engine's) per 512-frame block, in the build of this instruction set: the HQ half-bands (the
// shaper left out), the crossover, harmonic band and small speaker chains. Compiled once
// per instruction set (StageBenchAvx2.cpp is this text with the wider flags), so the
// figures sit beside engine/normal and engine/hq as stage/<name>_sse, stage/<name>_avx2.

#include "product/dsp/EngineDesign.h"
#include "product/dsp/InstructionSet.h"
#include "product/dsp/Oversampler.h"
#include "product/dsp/SkewedChain.h"
#include "bench/dsp/BenchSignal.h"
#include "tests/dsp/FlushToZero.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qor::QOR_SIMD;
constexpr std::uint32_t kChunk = 256;

bool runnable(benchmark::State& state) {
  if (QOR_SIMD_NAME[0] == 'a' && !qor::processorRunsAvx2()) {
    state.SkipWithError("no AVX2");
    return false;
  }
  return true;
}

// The first chunks of the bench signal as stereo frames, the channels in lanes 0 and 1
// (and again in 2 and 3 for G = 4), taken in turn.
constexpr std::size_t kChunks = 16;
template <std::size_t G>
std::unique_ptr<F4[]> signalChunks() {
  const BenchSignal& signal = BenchSignal::get();
  auto frames = std::make_unique<F4[]>(kChunks * kChunk);
  for (std::size_t i = 0; i < kChunks * kChunk; ++i) {
    const float l = signal.left[i], r = signal.right[i];
    frames[i] = G == 4 ? F4{l, r, l, r} : F4{l, r, 0.0f, 0.0f};
  }
  return frames;
}

void oversampler(benchmark::State& state) {
  if (!runnable(state)) return;
  ScopedFlushToZero ftz;
  auto stage = std::make_unique<Oversampler<F4>>();
  const auto in = signalChunks<2>();
  F4 out[kChunk];
  std::uint32_t n = kChunk;  // as the engine's chunks come, unknown here
  benchmark::DoNotOptimize(n);
  std::size_t chunk = 0;
  for (auto _ : state) {
    for (int half = 0; half < 2; ++half, chunk = (chunk + 1) % kChunks)
      stage->process(in.get() + chunk * kChunk, out, n,
                     [](F4* r, std::uint32_t) { benchmark::DoNotOptimize(r); });
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kChunk);
}

template <std::size_t G, std::size_t N>
void chain(benchmark::State& state, bool speaker) {
  if (!runnable(state)) return;
  ScopedFlushToZero ftz;
  const qor::RateDesign rd = qor::RateDesign::of(48000.0, false);
  const qor::FrequencyDesign fd = qor::FrequencyDesign::of(100.0, 48000.0);
  SkewedChain<WideF, G, N> c;
  for (std::size_t k = 0; k < N; ++k) {
    if (G == 4) {
      for (std::size_t j = 0; j < 4; ++j) c.setLane(k, j, (j < 2 ? fd.lowAtFc : fd.highAtFc).rounded());
    } else if (speaker) {
      c.set(k, (k < 2 ? rd.speakerHigh : rd.speakerLow).rounded());
    } else {
      c.set(k, (k < 2 ? fd.highAtFc : fd.lowAtFb).rounded());
    }
  }
  const auto in = signalChunks<G>();
  F4 out[kChunk];
  std::size_t chunk = 0;
  for (auto _ : state) {
    for (int half = 0; half < 2; ++half, chunk = (chunk + 1) % kChunks)
      c.run(in.get() + chunk * kChunk, out, kChunk, kChunk / 2, 1e-30f);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kChunk);
}

void crossover(benchmark::State& s) { chain<4, 2>(s, false); }
void harmonicBand(benchmark::State& s) { chain<2, 4>(s, false); }
void smallSpeaker(benchmark::State& s) { chain<2, 4>(s, true); }

}  // namespace

BENCHMARK(oversampler)->Name("stage/oversampler_" QOR_SIMD_NAME);
BENCHMARK(crossover)->Name("stage/crossover_" QOR_SIMD_NAME);
BENCHMARK(harmonicBand)->Name("stage/harmonic_band_" QOR_SIMD_NAME);
BENCHMARK(smallSpeaker)->Name("stage/small_speaker_" QOR_SIMD_NAME);
