#pragma once

namespace qor {

// The nine plain parameter values the signal path reads, in the product's table order
// and units (Hz, %, dB, toggles as 0/1). Defaults are the parameters' defaults.
struct Controls {
  double frequency = 100.0;   // Hz, 40..200
  double amount = 50.0;       // %, 0..100
  double character = 20.0;    // %, 0..100
  double sub = 0.0;           // dB, -60 (silence) .. 0
  double tone = 0.0;          // %, -100..100
  double hq = 0.0;            // on above 0.5; latched at prepare
  double smallSpeaker = 0.0;  // on above 0.5
  double mix = 100.0;         // %, 0..100
  double delta = 0.0;         // on above 0.5
};

}  // namespace qor
