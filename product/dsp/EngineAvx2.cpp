// The AVX2 build of the signal path (x86-64-v3), compiled alone with the wider flags and
// without contracting multiplies and adds into FMAs, so it gives the SSE build's bits.
// Chosen at load only on processors and systems that support it (InstructionSet.cpp).
// Its functions (EngineAvx2.h) are the SSE build's, over this build of the
// engine.
#define QOR_SIMD avx2
#include "product/dsp/EngineAvx2.h"

#include "product/dsp/StereoEngine.h"

namespace qor {

using avx2::StereoEngine;

const char* Avx2Build::instructionSet() { return QOR_SIMD_NAME; }
void* Avx2Build::create() { return new StereoEngine; }
void Avx2Build::destroy(void* engine) { delete static_cast<StereoEngine*>(engine); }
void Avx2Build::prepare(void* engine, double sampleRate, const ParamValues& controls) {
  static_cast<StereoEngine*>(engine)->prepare(sampleRate, controls);
}
void Avx2Build::reset(void* engine, const ParamValues& controls) {
  static_cast<StereoEngine*>(engine)->reset(controls);
}
void Avx2Build::process(void* engine, const float* const in[2], float* const out[2], std::uint32_t frames,
                        const ParamValues& controls, FeedSink* feed) {
  StereoEngine& stereo = *static_cast<StereoEngine*>(engine);
  stereo.processFrames(in, out, frames, controls, feed);
}
EngineInspection Avx2Build::inspect(const void* engine) {
  return static_cast<const StereoEngine*>(engine)->inspect();
}

}  // namespace qor
