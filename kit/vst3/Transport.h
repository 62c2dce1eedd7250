#pragma once
// The host's VST3 process context as the CLAP transport record the processing frame
// reads: tempo, playing, song and bar positions (quarter notes, as CLAP's fixed-point
// beats) and time signature, each only when the host marks it valid and it is finite.
#include <clap/clap.h>

#include "vst3/processing.h"

namespace kit::vst3 {

clap_event_transport transportOf(const Steinberg::Vst::ProcessContext& context);

}  // namespace kit::vst3
