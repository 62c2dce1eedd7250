// Dunlo's prepare, reset and process: the plug-in side of the signal path in
// product/dsp. The engine gets the rate, every parameter's plain value and the buffers, and
// hands its analysis feeds back per chunk; this file pushes them into the histories.
#include "product/Dunlo.h"

namespace qor {

// Each value straight from its slot (the ids equal the table indices, DunloParams.cpp),
// with the host's modulation added.
Controls Dunlo::controls() const {
  Controls c;
  for (uint32_t id = 0; id < paramCount; ++id) c.*controlField[id] = params.modulated(id);
  return c;
}

// Main thread, instance inactive: designs for the rate and latches HQ. The histories
// keep their samples and counters; only their rate changes.
void Dunlo::prepare(double rate) {
  inputHistory.sampleRate = rate;
  harmonicsHistory.sampleRate = rate;
  engine.prepare(rate, controls());
}

// Audio thread: every state back to a fresh activation's; the histories are kept.
void Dunlo::reset() { engine.reset(controls()); }

// Audio thread, once per sub-block of the processing frame.
void Dunlo::process(const kit::ProcessBlock& block) {
  engine.process(block.in, block.out, block.frames, controls(), &feed);
}

}  // namespace qor
