#include "product/dsp/SmallSpeaker.h"

#include "product/dsp/EngineDesign.h"

namespace qor {

void designSmallSpeaker(SmallSpeakerSections& sections, double fs) {
  const RateDesign design = RateDesign::of(fs, false);
  sections[0].set(design.speakerHigh);
  sections[1].set(design.speakerHigh);
  sections[2].set(design.speakerLow);
  sections[3].set(design.speakerLow);
}

}  // namespace qor
