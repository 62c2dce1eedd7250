#pragma once
// What a product's process receives for one sub-block of a host process call.
#include <cstdint>

namespace kit {

// One note event of the call, collected for note-taking kinds.
struct Note {
  uint32_t time = 0;  // frame: first relative to the call, then to its sub-block
  bool on = false;    // note on, else note off
  int16_t key = 0;
  int16_t channel = 0;
  float velocity = 0.0f;  // 0..1
  int32_t noteId = -1;    // -1 when unknown
};

struct ProcessBlock {
  const float* in[2] = {nullptr, nullptr};  // for instrument: the (cleared) output channels
  float* out[2] = {nullptr, nullptr};
  uint32_t frames = 0;                             // at least 1
  const float* sidechain[2] = {nullptr, nullptr};  // both null without a sidechain
  bool playing = false;
  double tempo = 120.0;   // beats per minute
  double beat = 0.0;      // song position in beats at the sub-block's first frame
  double barStart = 0.0;  // start of the current bar, in beats
  uint32_t timeSigNum = 4;
  uint32_t timeSigDen = 4;
  const Note* notes = nullptr;  // this sub-block's notes, times relative to it
  uint64_t noteCount = 0;
};

}  // namespace kit
