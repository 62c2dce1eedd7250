#include "product/dsp/SmallSpeaker.h"

#include "product/dsp/EngineDesign.h"

namespace qor {

void designSmallSpeaker(SmallSpeakerSections& sections, double fs) {
  const RateDesign design = RateDesign::of(fs, false);
  for (std::size_t k = 0; k < 4; ++k) sections[k].set(k < 2 ? design.speakerHigh : design.speakerLow);
}

}  // namespace qor
