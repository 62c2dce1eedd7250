// The signal path of Dunlo. For now the audio passes through unchanged.
#include <cstring>

#include "product/Dunlo.h"

namespace qor {

void Dunlo::prepare(double rate) {
  (void)rate;
  reset();
}

void Dunlo::reset() {}

void Dunlo::process(const kit::ProcessBlock& block) {
  for (int c = 0; c < 2; ++c)
    if (block.out[c] != block.in[c]) std::memmove(block.out[c], block.in[c], sizeof(float) * block.frames);
}

}  // namespace qor
