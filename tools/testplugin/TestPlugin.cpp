/*
 * Implements both test plug-ins as one class, told apart by kind, with the parameters and
 * descriptors they share or differ in. process first records the block in probe and only then
 * writes the outputs, so the record shows the input as it arrived. Recording fills fixed arrays
 * from the front: when the blocks run out only a counter of missed ones grows, and audio is passed
 * on all the same.
 */
#include "tools/testplugin/TestPlugin.h"

#include <algorithm>
#include <cmath>

namespace kit::testplugin {

namespace {

// The ids are the ParamId values by which process and the editor address a parameter. Values are
// plain, so level runs from 0 to 100, not 0 to 1.
const Param paramTable[] = {
    {.id = level,
     .key = "level",
     .name = "Level",
     .unit = Unit::percent,
     .min = 0,
     .max = 100,
     .def = 50,
     .help = "A plain percentage for tests"},
    {.id = mode,
     .key = "mode",
     .name = "Mode",
     .unit = Unit::toggle,
     .min = 0,
     .max = 1,
     .def = 0,
     .help = "A toggle for tests"},
};

// CLAP feature lists have no length; the null pointer marks their end.
const char* const noteEffectFeatures[] = {CLAP_PLUGIN_FEATURE_NOTE_EFFECT, CLAP_PLUGIN_FEATURE_STEREO,
                                          nullptr};
const char* const instrumentFeatures[] = {CLAP_PLUGIN_FEATURE_INSTRUMENT, CLAP_PLUGIN_FEATURE_STEREO,
                                          nullptr};

}  // namespace

const clap_plugin_descriptor TestPlugin::noteEffectDescriptor = {CLAP_VERSION_INIT,
                                                                 noteEffectId,
                                                                 "Kit Test Note Effect",
                                                                 "kit",
                                                                 "",
                                                                 "",
                                                                 "",
                                                                 "1.0.0",
                                                                 "Test-only note effect with a sidechain",
                                                                 noteEffectFeatures};

const clap_plugin_descriptor TestPlugin::instrumentDescriptor = {
    CLAP_VERSION_INIT, instrumentId,           "Kit Test Instrument", "kit", "", "", "",
    "1.0.0",           "Test-only instrument", instrumentFeatures};

TestPlugin::TestPlugin(const clap_host* hostRecord, const clap_plugin_descriptor* descriptor,
                       PluginKind pluginKind)
    : Plugin(hostRecord, descriptor, paramTable) {
  kind = pluginKind;
}

// process keeps nothing that depends on the sample rate.
void TestPlugin::prepare(double) {}

void TestPlugin::process(const ProcessBlock& block) {
  if (probe.blockCount < ProbeRecord::maxBlocks) {
    ProbeBlock& seen = probe.blocks[probe.blockCount++];
    seen.frames = block.frames;
    for (int c = 0; c < 2; ++c) {
      seen.in[c] = block.in[c];
      seen.out[c] = block.out[c];
      seen.sidechain[c] = block.sidechain[c];
      // The first sample is copied now because the loop at the end overwrites it when input and
      // output are the same buffer; the pointers above would then show the new value. A null
      // channel is recorded as NaN, which compares equal to nothing.
      seen.inFirst[c] = block.in[c] ? block.in[c][0] : NAN;
    }
    // Taken before the total grows, so it is the index of this block's first note.
    seen.noteBegin = probe.noteCount;
    seen.noteCount = block.noteCount;
    // With 2040 notes stored and 20 arriving, room is 8: the first 8 are copied, the total reaches
    // 2048, and later blocks copy none until clear.
    const uint64_t room = ProbeRecord::maxNotes - probe.noteCount;
    const uint64_t copied = std::min(room, block.noteCount);
    std::copy(block.notes, block.notes + copied, probe.notes + probe.noteCount);
    probe.noteCount += copied;
    seen.playing = block.playing;
    seen.tempo = block.tempo;
    seen.beat = block.beat;
    seen.barStart = block.barStart;
    seen.timeSigNum = block.timeSigNum;
    seen.timeSigDen = block.timeSigDen;
    seen.level = paramValue(level);
  } else {
    ++probe.blocksMissed;
  }

  const float add = kind == PluginKind::instrument ? 0.25f : 0.0f;
  for (int c = 0; c < 2; ++c) {
    // Each sample is read before its place is written, so processing in place works.
    for (uint32_t i = 0; i < block.frames; ++i) block.out[c][i] = block.in[c][i] + add;
  }
}

}  // namespace kit::testplugin
