#include "product/dsp/SignalPath.h"

namespace qor {

SignalPath::SignalPath(InstructionSet set)
    : avx2_(set == InstructionSet::avx2 && processorRunsAvx2()),
      engine(avx2_ ? Avx2Build::create() : SseBuild::create()) {}

SignalPath::~SignalPath() { avx2_ ? Avx2Build::destroy(engine) : SseBuild::destroy(engine); }

}  // namespace qor
