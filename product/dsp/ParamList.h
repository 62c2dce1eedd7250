#pragma once
// Dunlo's parameters, the one list of them. The parameter table (DunloParams.cpp), the
// engine's values (ParamValues.h: ids, defaults, fields) and everything that reads those
// (the factory presets, the editor's captions and help, the host's list) expand it.
// Adding a parameter is one row here, its use in the engine and its place in the editor.
//
// Keys and ids are stored in every saved project and preset: a row never changes its
// id or key, and new rows are appended with the next id.
//
// QOR_DUNLO_PARAMS(P) calls P once per parameter, in id order, with:
//   id      the CLAP id, equal to the row's index
//   field   the engine's value it fills (ParamValues::field) and the id's name (ParamId)
//   key     the name in the state text
//   name    the display name (host and editor)
//   unit    a kit::Unit by name; toggle and choice are the stepped units
//   min, max, def
//           the range and the default, plain units
//   absent  what a state text without the key means: keepValue leaves the current
//           value (so a factory preset without "hq" keeps the quality), a number sets it
//   flags   paramLog (logarithmic normalisation), paramOffAtMin (decibels: the minimum
//           is silence), paramModulatable (the host may offset it; continuous only)
//   labels  the texts of a choice's values 0, 1, 2, ...; {} for none
//   help    the editor's help line
#define QOR_DUNLO_PARAMS(P)                                                                                 \
  P(0, frequency, "frequency", "Frequency", hertz, 40.0, 200.0, 100.0, keepValue,                           \
    paramLog | paramModulatable, {},                                                                        \
    "The lows below it are made audible. Around 80-120 Hz for most bass; lower for an 808's deep tail. "    \
    "Drag its line on the spectrum.")                                                                       \
  P(1, amount, "amount", "Amount", percent, 0.0, 100.0, 50.0, keepValue, paramModulatable, {},              \
    "How loud the harmonics are. Turn on Small Speaker and raise it until the bass comes through, no "      \
    "further.")                                                                                             \
  P(2, character, "character", "Character", percent, 0.0, 100.0, 20.0, keepValue, paramModulatable, {},     \
    "Low is round and warm, high is growly and cuts through more. Reach takes its place as Reach goes up: " \
    "at Reach 100 it is not heard.")                                                                        \
  P(3, sub, "sub", "Sub", decibels, -60.0, 0.0, 0.0, keepValue, paramOffAtMin | paramModulatable, {},       \
    "The real lows below Frequency. Leave them at 0 dB for big speakers; turn them down to make room when " \
    "the harmonics carry the bass.")                                                                        \
  P(4, tone, "tone", "Tone", percent, -100.0, 100.0, 0.0, keepValue, paramModulatable, {},                  \
    "Makes the harmonics darker (left) or brighter (right). Darker hides the trick, brighter reaches "      \
    "tinier speakers.")                                                                                     \
  P(5, hq, "hq", "HQ", toggle, 0.0, 1.0, 0.0, keepValue, paramPlain, {},                                    \
    "Makes the harmonics at four times the rate, so hard settings stay clean. Costs CPU and makes the "     \
    "sound 36 samples late; the host makes up for it. Takes effect after a short restart.")                 \
  P(6, smallSpeaker, "small_speaker", "Small Speaker", toggle, 0.0, 1.0, 0.0, keepValue, paramPlain, {},    \
    "Listens as a phone would: nothing below 200 Hz, little above 8 kHz. For checking only - never export " \
    "with it on.")                                                                                          \
  P(7, mix, "mix", "Mix", percent, 0.0, 100.0, 100.0, keepValue, paramModulatable, {},                      \
    "How much of the changed sound is heard against the sound as it came in. Turn it down to blend the "    \
    "effect in gently, as on a parallel track.")                                                            \
  P(8, delta, "delta", "Delta", toggle, 0.0, 1.0, 0.0, keepValue, paramPlain, {},                           \
    "Only what the plugin changes, at this Mix, without the sound itself. Set it by ear with it, then "     \
    "turn it off again.")                                                                                   \
  P(9, output, "output", "Output", decibels, -24.0, 12.0, 0.0, 0.0, paramModulatable, {},                   \
    "The level of everything that leaves, after Mix and Delta. Turn it down when the bass makes the mix "   \
    "too hot; Clip Guard catches what still goes over.")                                                    \
  P(10, clipGuard, "clip_guard", "Clip Guard", toggle, 0.0, 1.0, 0.0, 0.0, paramPlain, {},                  \
    "A soft ceiling after Output: nothing leaves above -0.3 dBFS. Below -6 dBFS the sound passes "          \
    "untouched; peaks above are rounded off, with no delay. With HQ it also keeps the peaks between "       \
    "samples below 0 dBTP, for 25 samples more delay.")                                                     \
  P(11, match, "match", "Match", toggle, 0.0, 1.0, 0.0, 0.0, paramPlain, {},                                \
    "Keeps the output as loud as the input, so Amount and Character are heard for what they add, not "      \
    "for being louder. It acts as a continuous gain: it follows the loudness over a few seconds, up to 12 " \
    "dB either way, and holds through silence.")                                                            \
  P(12, monoBass, "mono_bass", "Mono Bass", toggle, 0.0, 1.0, 0.0, 0.0, paramPlain, {},                     \
    "Puts the lows below Frequency in the middle: both channels get the same bass and the same "            \
    "harmonics, so it stays steady on phones and in mono. The highs keep their stereo.")                    \
  P(13, reach, "reach", "Reach", percent, 0.0, 100.0, 100.0, 0.0, paramModulatable, {},                     \
    "Lifts the harmonics of the lowest notes into what phones and laptops play, so every note below "       \
    "Frequency comes through about as loud. It raises the peaks too. At 0 the harmonics are as they "       \
    "always were; at 100 they replace Character's.")

#include <limits>

namespace qor {

// The flags column of QOR_DUNLO_PARAMS.
enum ParamFlags : unsigned {
  paramPlain = 0,
  paramLog = 1U << 0,
  paramOffAtMin = 1U << 1,
  paramModulatable = 1U << 2,
};

// The absent column: a state text without the key leaves the current value.
inline constexpr double keepValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace qor
