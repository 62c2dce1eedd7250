#include "product/DunloParams.h"

namespace qor {

namespace {

using kit::Param;
using kit::Unit;

constexpr Param table[paramCount] = {
    {.id = frequency,
     .key = "frequency",
     .name = "Frequency",
     .unit = Unit::hertz,
     .min = 40.0,
     .max = 200.0,
     .def = controlDefaults[frequency],
     .logarithmic = true,
     .help = "The lows below it are made audible. Around 80-120 Hz for most bass; lower for an "
             "808's deep tail. Drag its line on the spectrum.",
     .modulatable = true},
    {.id = amount,
     .key = "amount",
     .name = "Amount",
     .unit = Unit::percent,
     .min = 0.0,
     .max = 100.0,
     .def = controlDefaults[amount],
     .help = "How loud the harmonics are. Turn on Small Speaker and raise it until the bass comes "
             "through, no further.",
     .modulatable = true},
    {.id = character,
     .key = "character",
     .name = "Character",
     .unit = Unit::percent,
     .min = 0.0,
     .max = 100.0,
     .def = controlDefaults[character],
     .help = "Low is round and warm, high is growly and cuts through more.",
     .modulatable = true},
    {.id = sub,
     .key = "sub",
     .name = "Sub",
     .unit = Unit::decibels,
     .min = -60.0,
     .max = 0.0,
     .def = controlDefaults[sub],
     .infAtMin = true,
     .help = "The real lows below Frequency. Leave them at 0 dB for big speakers; turn them down to "
             "make room when the harmonics carry the bass.",
     .modulatable = true},
    {.id = tone,
     .key = "tone",
     .name = "Tone",
     .unit = Unit::percent,
     .min = -100.0,
     .max = 100.0,
     .def = controlDefaults[tone],
     .help = "Makes the harmonics darker (left) or brighter (right). Darker hides the trick, "
             "brighter reaches tinier speakers.",
     .modulatable = true},
    {.id = hq,
     .key = "hq",
     .name = "HQ",
     .unit = Unit::toggle,
     .min = 0.0,
     .max = 1.0,
     .def = controlDefaults[hq],
     .help = "Makes the harmonics at four times the rate, so hard settings stay clean. Costs CPU and "
             "makes the sound 36 samples late; the host makes up for it. Takes effect after a short "
             "restart."},
    {.id = smallSpeaker,
     .key = "small_speaker",
     .name = "Small Speaker",
     .unit = Unit::toggle,
     .min = 0.0,
     .max = 1.0,
     .def = controlDefaults[smallSpeaker],
     .help = "Listens as a phone would: nothing below 200 Hz, little above 8 kHz. For checking only "
             "- never export with it on."},
    {.id = mix,
     .key = "mix",
     .name = "Mix",
     .unit = Unit::percent,
     .min = 0.0,
     .max = 100.0,
     .def = controlDefaults[mix],
     .help = "How much of the changed sound is heard against the sound as it came in. Turn it down "
             "to blend the effect in gently, as on a parallel track.",
     .modulatable = true},
    {.id = delta,
     .key = "delta",
     .name = "Delta",
     .unit = Unit::toggle,
     .min = 0.0,
     .max = 1.0,
     .def = controlDefaults[delta],
     .help = "Only what the plugin changes, at this Mix, without the sound itself. Set it by ear "
             "with it, then turn it off again."},
};

// Controls are filled by id from the value slots, which are in table order.
constexpr bool idsAreIndices() {
  for (uint32_t i = 0; i < paramCount; ++i)
    if (table[i].id != i) return false;
  return true;
}
static_assert(idsAreIndices());

}  // namespace

std::span<const kit::Param> dunloParams() { return table; }

}  // namespace qor
