#pragma once

#include <cstdint>

namespace qor {

// The product's parameter ids, equal to their index in its parameter table. Keys and
// ids are stored in every saved project and preset, so none ever changes.
enum ParamId : std::uint32_t {
  frequency = 0,
  amount = 1,
  character = 2,
  sub = 3,
  tone = 4,
  hq = 5,
  smallSpeaker = 6,
  mix = 7,
  delta = 8,
};

inline constexpr std::uint32_t paramCount = 9;

// The parameters' defaults by id, the one list of them: the parameter table reads its
// defaults from here.
inline constexpr double controlDefaults[paramCount] = {100.0, 50.0, 20.0, 0.0, 0.0, 0.0, 0.0, 100.0, 0.0};

// The nine plain parameter values the signal path reads, in the product's units (Hz, %,
// dB, toggles as 0/1); a default one holds the defaults.
struct Controls {
  double frequency = controlDefaults[qor::frequency];        // Hz, 40..200
  double amount = controlDefaults[qor::amount];              // %, 0..100
  double character = controlDefaults[qor::character];        // %, 0..100
  double sub = controlDefaults[qor::sub];                    // dB, -60 (silence) .. 0
  double tone = controlDefaults[qor::tone];                  // %, -100..100
  double hq = controlDefaults[qor::hq];                      // on above 0.5; latched at prepare
  double smallSpeaker = controlDefaults[qor::smallSpeaker];  // on above 0.5
  double mix = controlDefaults[qor::mix];                    // %, 0..100
  double delta = controlDefaults[qor::delta];                // on above 0.5
};

// The field of each parameter, indexed by its id: the one place that ties a parameter to
// the value the engine reads.
inline constexpr double Controls::*const controlField[paramCount] = {
    &Controls::frequency, &Controls::amount,       &Controls::character, &Controls::sub,   &Controls::tone,
    &Controls::hq,        &Controls::smallSpeaker, &Controls::mix,       &Controls::delta,
};

}  // namespace qor
