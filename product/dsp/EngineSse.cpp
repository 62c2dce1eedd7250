// The SSE build of the signal path: the baseline of every x86-64 processor. Its functions
// (EngineSse.h) are the AVX2 build's, over this build of the engine.
#include "product/dsp/EngineSse.h"

#include "product/dsp/StereoEngine.h"

namespace qor {

using sse::StereoEngine;

const char* SseBuild::instructionSet() { return QOR_SIMD_NAME; }
void* SseBuild::create() { return new StereoEngine; }
void SseBuild::destroy(void* engine) { delete static_cast<StereoEngine*>(engine); }
void SseBuild::prepare(void* engine, double sampleRate, const ParamValues& controls) {
  static_cast<StereoEngine*>(engine)->prepare(sampleRate, controls);
}
void SseBuild::reset(void* engine, const ParamValues& controls) {
  static_cast<StereoEngine*>(engine)->reset(controls);
}
void SseBuild::process(void* engine, const float* const in[2], float* const out[2], std::uint32_t frames,
                       const ParamValues& controls, FeedSink* feed) {
  StereoEngine& stereo = *static_cast<StereoEngine*>(engine);
  stereo.processFrames(in, out, frames, controls, feed);
}
EngineInspection SseBuild::inspect(const void* engine) {
  return static_cast<const StereoEngine*>(engine)->inspect();
}

}  // namespace qor
