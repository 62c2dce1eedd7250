#pragma once

// What the test plug-in saw in its process calls, for integration tests that drive
// KitTestPlugin.clap through the test host. The module exports kit_testplugin_probe,
// which a test resolves with Module::symbol:
//
//   auto probe = reinterpret_cast<kit::testplugin::ProbeFunction>(
//       module.symbol(kit::testplugin::probeSymbol));
//   ProbeRecord &seen = *probe(instance.plugin());
//   seen.clear();  // then process, then read seen.blocks / seen.notes
//
// Written by the audio thread inside process, read by the test after process
// returns; fixed size, so recording never allocates.

#include <clap/clap.h>

#include <cstdint>

#include "kit/plugin/ProcessBlock.h"

namespace kit::testplugin {

// One call of the product's process (one sub-block).
struct ProbeBlock {
  uint32_t frames = 0;
  const float* in[2] = {nullptr, nullptr};
  float* out[2] = {nullptr, nullptr};
  const float* sidechain[2] = {nullptr, nullptr};
  float inFirst[2] = {0, 0};  // in[c][0] when the block began (outputs not yet written)
  uint64_t noteBegin = 0;     // this block's notes: ProbeRecord::notes[noteBegin ..]
  uint64_t noteCount = 0;
  bool playing = false;
  double tempo = 0, beat = 0, barStart = 0;  // bpm, beats, beats
  uint32_t timeSigNum = 0, timeSigDen = 0;
  double level = 0;  // the "level" parameter's value during the block
};

struct ProbeRecord {
  static constexpr uint32_t maxBlocks = 256;
  static constexpr uint32_t maxNotes = 2048;

  uint32_t blockCount = 0;
  uint32_t blocksMissed = 0;  // blocks beyond maxBlocks, not recorded
  ProbeBlock blocks[maxBlocks];
  uint64_t noteCount = 0;  // notes copied from all recorded blocks, in block order
  Note notes[maxNotes];
  uint64_t droppedNotes = 0;  // the plug-in's cumulative count, as of the probe call

  void clear() {
    blockCount = 0;
    blocksMissed = 0;
    noteCount = 0;
  }
};

// Plug-in ids in KitTestPlugin.clap.
inline constexpr const char* noteEffectId = "org.kit.testplugin.note-effect";
inline constexpr const char* instrumentId = "org.kit.testplugin.instrument";

// Parameter ids of the test plug-in.
enum ParamId : uint32_t { level = 0, mode = 1 };

inline constexpr const char* probeSymbol = "kit_testplugin_probe";
// Null for a record that is not a test plug-in instance.
using ProbeFunction = ProbeRecord* (*)(const clap_plugin_t* plugin);

}  // namespace kit::testplugin
