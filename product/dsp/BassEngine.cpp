#include "product/dsp/BassEngine.h"

namespace qor {

BassEngine::BassEngine(InstructionSet set)
    : table(set == InstructionSet::avx2 && processorRunsAvx2() ? &avx2::engineTable() : &sse::engineTable()),
      engine(table->create()) {}

BassEngine::~BassEngine() { table->destroy(engine); }

}  // namespace qor
