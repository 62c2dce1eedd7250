#include "product/dsp/BassEngine.h"

namespace qor {

BassEngine::BassEngine(InstructionSet set)
    : avx2_(set == InstructionSet::avx2 && processorRunsAvx2()),
      engine(avx2_ ? Avx2Build::create() : SseBuild::create()) {}

BassEngine::~BassEngine() { avx2_ ? Avx2Build::destroy(engine) : SseBuild::destroy(engine); }

}  // namespace qor
