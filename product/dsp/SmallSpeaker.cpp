#include "product/dsp/SmallSpeaker.h"

#include <algorithm>

namespace qor {

void designSmallSpeaker(SmallSpeakerSections& sections, double fs) {
  const double fl = std::min(0.45 * fs, 200.0);
  const double fh = std::min(0.45 * fs, 8000.0);
  sections[0].designHighPass(fl, fs);
  sections[1].designHighPass(fl, fs);
  sections[2].designLowPass(fh, fs);
  sections[3].designLowPass(fh, fs);
}

}  // namespace qor
