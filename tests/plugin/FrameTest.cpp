// The processing frame and the CLAP callbacks of kit::Plugin, driven through the CLAP
// record of a recording test product with the test host's buffers and event lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "kit/plugin/Editor.h"
#include "tests/plugin/NoEditorFactory.h"
#include "tests/plugin/RecordingProduct.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"

namespace {

using kit::host::AudioBuffers;
using kit::host::InputEvents;
using kit::host::OutputEvents;
using test::RecordingProduct;

// Holds the plug-in under test together with a test host, audio buffers and both event lists, and
// drives it through its CLAP record as a host would. SetUp calls make(), which creates,
// initialises and activates a product; a test then fills `in` and `buffers`, calls run(), and
// reads product->calls, the parameter values, `out` and the host's call counts. The product is
// released through destroy() on its record, so `product` must not be used after that until it is
// assigned again. The host outlives each make(), so its counts add up over the products of one
// test.
struct Frame : ::testing::Test {
  kit::host::Host host;
  RecordingProduct* product = nullptr;
  const clap_plugin* plugin = nullptr;
  AudioBuffers buffers = AudioBuffers::stereo(16384);
  InputEvents in;
  OutputEvents out;

  // Replaces the current product, so a test can call it again for another kind or for fresh
  // defaults; `in`, `out` and `buffers` keep their contents. A failing ASSERT here leaves only
  // make(), not the test that called it.
  void make(kit::PluginKind kind = kit::PluginKind::effect, bool sidechain = false) {
    if (plugin) plugin->destroy(plugin);
    product = new RecordingProduct(host.clapHost(), kind, sidechain);
    plugin = product->clapPlugin();
    ASSERT_TRUE(plugin->init(plugin));
    // The largest block equals the fixture's buffer length, so every size up to 16384 may be run
    // without reactivating.
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 16384));
  }
  void SetUp() override { make(); }
  void TearDown() override {
    if (plugin) plugin->destroy(plugin);
  }
  clap_process_status run(uint32_t frames, const clap_event_transport* transport = nullptr) {
    const clap_audio_buffer* outputs = buffers.outputs();
    // Set anew before each call because tests swap `buffers` between runs; it is null when there
    // is no output port or the port has no channel data.
    product->outputBase = outputs && outputs[0].data32 ? outputs[0].data32[0] : nullptr;
    clap_process process = buffers.process(frames, in.list(), out.list(), transport);
    return plugin->process(plugin, &process);
  }
  template <class T>
  const T* ext(const char* id) {
    return static_cast<const T*>(plugin->get_extension(plugin, id));
  }
};

// ---------------- sample-accurate splitting

TEST_F(Frame, ParameterEventsSplitTheBlock) {
  // Each case gives event times and the sub-blocks expected from 64 frames. With {40, 10, 100},
  // the event at 40 splits the block, the one at 10 comes too late for a split of its own and is
  // applied there, and the one at 100 waits until after the block, leaving {0, 40} and {40, 24}.
  struct Case {
    std::vector<uint32_t> times;
    std::vector<std::pair<uint32_t, uint32_t>> blocks;  // offset, frames
  } cases[] = {
      {{5}, {{0, 5}, {5, 59}}}, {{5, 5}, {{0, 5}, {5, 59}}},  // two events at the same time: one split
      {{64}, {{0, 64}}},                                      // at the block's end: applied after it
      {{0}, {{0, 64}}},         {{40, 10, 100}, {{0, 40}, {40, 24}}},  // out of order and past the end
  };
  for (const Case& c : cases) {
    // A new product per case starts with an empty call list and the default gain.
    make();
    in.clear();
    double v = 0.5;
    // Every event carries a larger value than the one before, so the final gain shows that the
    // last in list order won: three events send 0.6, 0.7 and 0.8.
    for (uint32_t t : c.times) in.paramValue(t, test::gain, v += 0.1);
    EXPECT_EQ(run(64), CLAP_PROCESS_CONTINUE);
    // Must stop the test on a mismatch, since the loop below indexes calls by the expected count.
    ASSERT_EQ(product->calls.size(), c.blocks.size()) << c.times.size();
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      EXPECT_EQ(product->calls[i].offset, c.blocks[i].first);
      EXPECT_EQ(product->calls[i].frames, c.blocks[i].second);
    }
    EXPECT_DOUBLE_EQ(product->paramValue(test::gain), v);  // every event applied
  }
  make();
  in.clear();
  in.paramValue(5, test::gain, 0.9);
  run(64);
  EXPECT_DOUBLE_EQ(product->calls[0].gain, 0.25);  // old value before the event
  EXPECT_DOUBLE_EQ(product->calls[1].gain, 0.9);
}

// The note at 10 and the MIDI message at 12 cause no split, so the first sub-block runs from 0 to
// 20. The gesture, the modulation and the foreign event each start another, which makes four.
TEST_F(Frame, OnlyParameterTransportGestureAndForeignEventsSplit) {
  in.noteOn(10, 60);
  in.midi(12, 0x90, 60, 100);
  in.gestureBegin(20, test::gain);
  in.paramMod(30, test::gain, 0.1);
  // The fields are size, time, space, type and flags: an event at frame 40 in space 77, which is
  // not the core space, so its type number must not be read as a core event type.
  clap_event_header foreign{sizeof foreign, 40, 77, 1, 0};
  in.addBytes(&foreign, sizeof foreign);
  run(64);
  ASSERT_EQ(product->calls.size(), 4u);
  EXPECT_EQ(product->calls[1].offset, 20u);
  EXPECT_EQ(product->calls[2].offset, 30u);
  EXPECT_EQ(product->calls[3].offset, 40u);
  EXPECT_DOUBLE_EQ(product->paramValue(test::gain), 0.25);  // modulation changes nothing
}

TEST_F(Frame, ZeroFramesAppliesEventsAndDrainsButCallsNothing) {
  product->setParam(test::mode, 2);
  in.paramValue(0, test::gain, 0.75);
  // Frame 9 lies past the end of an empty block, yet the event must still be applied.
  in.paramValue(9, test::toggle, 1);
  run(0);
  EXPECT_TRUE(product->calls.empty());
  EXPECT_DOUBLE_EQ(product->paramValue(test::gain), 0.75);
  EXPECT_DOUBLE_EQ(product->paramValue(test::toggle), 1.0);
  // The one event is the setParam on mode; values that came from the host are not sent back to it.
  EXPECT_EQ(out.size(), 1u);
}

TEST_F(Frame, BlockSizesFromOneTo16384) {
  for (uint32_t frames : {1u, 2u, 17u, 512u, 4097u, 16384u}) {
    product->calls.clear();
    in.clear();
    // The split falls in the middle: 17 frames give 8 and 9. For a single frame, 1 / 2 is 0, and
    // the event must not produce an empty sub-block ahead of the real one.
    in.paramValue(frames / 2, test::gain, 0.5);
    run(frames);
    uint32_t covered = 0;
    for (const auto& call : product->calls) {
      // Each sub-block has to start where the previous one ended, so gaps and overlaps both fail
      // here.
      EXPECT_EQ(call.offset, covered);
      EXPECT_GE(call.frames, 1u);
      covered += call.frames;
    }
    EXPECT_EQ(covered, frames);
  }
}

// ---------------- layouts and pass-through

TEST_F(Frame, InPlaceBuffersReachTheProductAsTheSamePointers) {
  buffers = AudioBuffers::stereo(64, true);
  // Each sample gets a value of its own, so swapped channels or a wrong offset would show: channel
  // 1, frame 10 holds 110, and the product adds 1.
  buffers.fillInputs([](uint32_t c, uint32_t i) { return float(c * 100 + i); });
  clap_audio_buffer* outputs = buffers.outputs();
  ASSERT_NE(outputs, nullptr);
  // Marks both channels as constant beforehand. The plug-in has to clear the mask, or the host
  // could take one sample for the whole channel.
  outputs[0].constant_mask = 3;
  run(64);
  ASSERT_EQ(product->calls.size(), 1u);
  EXPECT_EQ(product->calls[0].block.in[0], product->calls[0].block.out[0]);
  EXPECT_EQ(buffers.output(0, 1)[10], 111.0f);
  EXPECT_EQ(outputs[0].constant_mask, 0u);
}

// An effect needs a stereo input and output to run. Otherwise the channels that exist are copied,
// missing ones become silence, and the parameter events of the block still take effect.
TEST_F(Frame, UnusableLayoutsPassAudioThroughWithoutTheProduct) {
  struct Case {
    const char* name;
    std::function<AudioBuffers()> make;
    float left, right;  // expected output samples (input left is 1, right 2)
  } cases[] = {
      {"no input",
       [] {
         AudioBuffers b(32);
         b.addOutput(2);
         return b;
       },
       0, 0},
      {"null input data",
       [] {
         auto b = AudioBuffers::stereo(32);
         b.nullData(true, 0);
         return b;
       },
       0, 0},
      {"null input channel",
       [] {
         auto b = AudioBuffers::stereo(32);
         b.nullChannel(true, 0, 1);
         return b;
       },
       1, 0},
      {"three channels",
       [] {
         AudioBuffers b(32);
         b.addInput(3);
         b.addOutput(3);
         return b;
       },
       1, 2},
  };
  for (const Case& c : cases) {
    buffers = c.make();
    buffers.fillInputs([](uint32_t ch, uint32_t) { return float(ch + 1); });
    // 9 is none of the expected values 0, 1 and 2, so an output that was never written cannot
    // pass.
    for (uint32_t ch = 0; ch < 2; ++ch) std::fill_n(buffers.output(0, ch), 32, 9.0f);
    product->calls.clear();
    in.clear();
    in.paramValue(3, test::gain, 0.125);
    run(32);
    EXPECT_TRUE(product->calls.empty()) << c.name;
    EXPECT_EQ(buffers.output(0, 0)[31], c.left) << c.name;
    EXPECT_EQ(buffers.output(0, 1)[31], c.right) << c.name;
    EXPECT_DOUBLE_EQ(product->paramValue(test::gain), 0.125) << c.name;
  }
  // With nowhere to write, process() has to return without touching a null pointer. The call list
  // was last cleared inside the loop, so it covers these two runs as well.
  buffers = AudioBuffers(32);  // no ports at all, then a null output channel
  run(32);
  buffers = AudioBuffers::stereo(32);
  buffers.nullChannel(false, 0, 0);
  run(32);
  EXPECT_TRUE(product->calls.empty());
}

TEST_F(Frame, FlushToZeroForTheCallAndTheCallersStateAfterwards) {
  // MXCSR holds the SSE floating-point modes of the current thread. A plug-in that left it changed
  // would alter the arithmetic of whatever the host runs next on that thread.
  const unsigned before = _mm_getcsr();
  run(16);
  ASSERT_EQ(product->calls.size(), 1u);
  // Bit 15 (0x8000) flushes denormal results to zero and bit 6 (0x0040) treats denormal inputs as
  // zero; both must be on while the product runs.
  EXPECT_EQ(product->calls[0].mxcsr & 0x8040u, 0x8040u);
  EXPECT_EQ(_mm_getcsr(), before);
}

// ---------------- notes, instrument, sidechain

TEST_F(Frame, NotesAreCollectedInTimeOrderAndCountedWhenTheBufferIsFull) {
  make(kit::PluginKind::noteEffect);
  // Times mostly fall as i grows (5, 4, 3, 2, 1, 0, then 255 downwards), so the list arrives
  // almost reversed and the plug-in has to sort it. There are 1030 notes for 1024 places, which
  // leaves 6 to be counted as dropped.
  for (int i = 0; i < 1030; ++i) in.noteOn(static_cast<uint32_t>(1029 - i) % 256, int16_t(i % 128));
  run(256);
  size_t total = 0;
  uint32_t lastAbsolute = 0;
  for (const auto& call : product->calls) {
    for (const kit::Note& note : call.notes) {
      EXPECT_LT(note.time, call.frames);
      // Note times are relative to their sub-block, so the offset is added before comparing across
      // calls. Equal times are allowed.
      EXPECT_GE(call.offset + note.time, lastAbsolute);
      lastAbsolute = call.offset + note.time;
    }
    total += call.notes.size();
  }
  EXPECT_EQ(total, 1024u);
  EXPECT_EQ(product->notes.droppedNotes, 6u);
}

TEST_F(Frame, NoteAndMidiFields) {
  make(kit::PluginKind::noteEffect);
  // The low four bits of the status byte are the channel, here 3. The key byte has its top bit
  // set, which must be masked off to give key 64.
  in.midi(3, 0x93, 64 | 0x80, 0);    // note on at velocity 0: a note off
  in.midi(4, 0x85, 62, 127);         // note off
  in.midi(5, 0xB0, 7, 100);          // controller: skipped
  in.midi(6, 0x90, 60, 100, 1);      // port 1: skipped
  in.noteOn(7, 61, 1.5, -1, 2, 33);  // any port; velocity clamped
  in.noteOff(8, 61, 0.5, 1);         // port 1: skipped
  in.paramValue(5, test::gain, 1);   // splits: notes 3 and 4 in the first sub-block
  in.noteOn(900, 70);                // past the end: the last frame
  run(64);
  ASSERT_EQ(product->calls.size(), 2u);
  const auto& first = product->calls[0].notes;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_FALSE(first[0].on);
  EXPECT_EQ(first[0].key, 64);
  EXPECT_EQ(first[0].channel, 3);
  EXPECT_EQ(first[0].velocity, 0.0f);
  // MIDI carries no note id, so -1 stands for none.
  EXPECT_EQ(first[0].noteId, -1);
  EXPECT_FALSE(first[1].on);
  EXPECT_EQ(first[1].channel, 5);
  // MIDI velocity is scaled by 127, so 127 becomes exactly 1.
  EXPECT_EQ(first[1].velocity, 1.0f);
  const auto& second = product->calls[1].notes;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_TRUE(second[0].on);
  EXPECT_EQ(second[0].time, 2u);  // frame 7, relative to the sub-block at 5
  EXPECT_EQ(second[0].velocity, 1.0f);
  EXPECT_EQ(second[0].channel, 2);
  EXPECT_EQ(second[0].noteId, 33);
  // The note at 900 is moved to frame 63, the last of the block, and 63 - 5 = 58 within the second
  // sub-block.
  EXPECT_EQ(second[1].time, 58u);  // frame 63
}

TEST_F(Frame, EffectsCollectNoNotes) {
  in.noteOn(1, 60);
  run(16);
  // The block runs, but the note count stays 0 even though the list held a note.
  EXPECT_EQ(product->calls[0].block.noteCount, 0u);
}

TEST_F(Frame, InstrumentsRenderOnClearedOutputs) {
  make(kit::PluginKind::instrument);
  buffers = AudioBuffers(32);
  buffers.addOutput(2);
  std::fill_n(buffers.output(0, 0), 32, 7.0f);
  run(32);
  ASSERT_EQ(product->calls.size(), 1u);
  // An instrument has no audio input, so the product gets the cleared output as its input too.
  // Without the clearing, the first sample would be 7 + 1 = 8.
  EXPECT_EQ(product->calls[0].block.in[0], product->calls[0].block.out[0]);
  EXPECT_EQ(buffers.output(0, 0)[0], 1.0f);  // cleared, then the product added 1
}

TEST_F(Frame, SidechainChannels) {
  make(kit::PluginKind::effect, true);
  buffers = AudioBuffers::stereo(32);
  buffers.addInput(1);
  run(32);
  ASSERT_EQ(product->calls.size(), 1u);
  EXPECT_EQ(product->calls[0].block.sidechain[0], buffers.input(1, 0));
  EXPECT_EQ(product->calls[0].block.sidechain[1], buffers.input(1, 0));  // mono: both the same
  // The buffers still have the second input port, but a product made without a sidechain must see
  // null rather than that port's data.
  make(kit::PluginKind::effect, false);
  run(32);
  EXPECT_EQ(product->calls[0].block.sidechain[0], nullptr);
}

// ---------------- transport

TEST_F(Frame, TransportFromTheCallAndFromEvents) {
  clap_event_transport record{};
  record.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING |
                 CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
  record.tempo = 150;
  // CLAP stores beat positions as fixed-point integers, and CLAP_BEATTIME_FACTOR is one beat.
  record.song_pos_beats = 8 * CLAP_BEATTIME_FACTOR;
  record.bar_start = 6 * CLAP_BEATTIME_FACTOR;
  record.tsig_num = 3;
  record.tsig_denom = 8;
  in.transport(32, record);
  // Splits once more after the transport event, so the third sub-block begins 16 frames into the
  // new transport and shows whether the position moves on.
  in.paramValue(48, test::gain, 1);
  clap_event_transport start{};
  start.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
  start.tempo = std::nan("");  // refused: 120
  start.tsig_num = 5;
  start.tsig_denom = 0;  // refused: 4/4
  run(64, &start);
  ASSERT_EQ(product->calls.size(), 3u);
  const kit::ProcessBlock& head = product->calls[0].block;
  EXPECT_EQ(head.tempo, 120.0);
  EXPECT_EQ(head.timeSigNum, 4u);
  // The signature is refused as a whole: the valid numerator 5 is not combined with a default
  // denominator.
  EXPECT_EQ(head.timeSigDen, 4u);
  EXPECT_FALSE(head.playing);
  const kit::ProcessBlock& tail = product->calls[2].block;
  EXPECT_TRUE(tail.playing);
  EXPECT_EQ(tail.tempo, 150.0);
  // 16 frames at 150 beats per minute and 48000 Hz are 2400 / 2880000, about 0.00083 beats past
  // beat 8.
  EXPECT_DOUBLE_EQ(tail.beat, 8.0 + 16.0 * 150.0 / (60.0 * 48000.0));
  EXPECT_EQ(tail.barStart, 6.0);
  EXPECT_EQ(tail.timeSigNum, 3u);
  EXPECT_EQ(tail.timeSigDen, 8u);

  record.tempo = -5;  // refused
  record.flags &= ~uint32_t(CLAP_TRANSPORT_IS_PLAYING);
  product->calls.clear();
  in.clear();
  run(16, &record);
  // A refused tempo falls back to 120, not to the 150 of the previous run.
  EXPECT_EQ(product->calls[0].block.tempo, 120.0);
  EXPECT_EQ(product->calls[0].block.beat, 8.0);  // stopped: the position does not advance
}

// ---------------- activation and latency

TEST_F(Frame, ActivationRefusesRatesThatAreNotFiniteAndPositive) {
  for (double rate : {0.0, -48000.0, std::nan(""), HUGE_VAL}) {
    EXPECT_FALSE(plugin->activate(plugin, rate, 1, 512)) << rate;
  }
  // A refused activation leaves the earlier rate in place and does not prepare the product again.
  EXPECT_EQ(product->sampleRate, 48000.0);
  EXPECT_EQ(product->prepared.size(), 1u);
  EXPECT_TRUE(plugin->activate(plugin, 1000.0, 1, 512));
  EXPECT_TRUE(plugin->activate(plugin, 768000.0, 1, 512));
  EXPECT_EQ(product->prepared, (std::vector<double>{48000.0, 1000.0, 768000.0}));
  // One notification per successful activation, counting the one in make(); the four refusals add
  // none.
  EXPECT_EQ(host.count("latency.changed"), 3u);
}

TEST_F(Frame, ALatencyChangeRequestsOneRestartPerActivation) {
  // The product now differs from the 0 reported at activation. The first run asks for a restart,
  // and the second must not ask again.
  product->latencySamples = 36;
  run(16);
  run(16);
  EXPECT_EQ(host.count("host.request_restart"), 1u);
  EXPECT_TRUE(product->restartRequested);
  EXPECT_EQ(ext<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(plugin), 0u);  // until reactivated
  plugin->deactivate(plugin);
  ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
  EXPECT_EQ(ext<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(plugin), 36u);
  // The reported latency now matches the product's, so no request follows. Going back to 0
  // afterwards is a new difference and asks once more.
  run(16);
  EXPECT_EQ(host.count("host.request_restart"), 1u);
  product->latencySamples = 0;
  run(16);
  EXPECT_EQ(host.count("host.request_restart"), 2u);
}

TEST_F(Frame, WithoutAHostNothingIsAsked) {
  plugin->destroy(plugin);
  product = new RecordingProduct(nullptr);
  plugin = product->clapPlugin();
  EXPECT_TRUE(plugin->activate(plugin, 44100.0, 1, 64));
  product->latencySamples = 5;
  product->setParam(test::toggle, 1);
  run(16);
  // With a null host there is nobody to ask, so not even the flag is set. A host record with null
  // functions differs: there the flag is set although no call can be made.
  EXPECT_FALSE(product->restartRequested);
  EXPECT_EQ(product->calls.size(), 1u);
}

// ---------------- host data that cannot be trusted

// A host record whose functions are all null: every request is skipped.
TEST_F(Frame, AHostWithNullFunctionsIsNeverCalled) {
  clap_host bare{};
  bare.clap_version = CLAP_VERSION;
  bare.name = "bare";
  plugin->destroy(plugin);
  product = new RecordingProduct(&bare);
  plugin = product->clapPlugin();
  EXPECT_TRUE(plugin->activate(plugin, 48000.0, 1, 64));
  product->beginGesture(test::toggle);
  product->setParam(test::toggle, 1);
  product->endGesture(test::toggle);
  product->latencySamples = 9;
  run(16);
  EXPECT_TRUE(product->restartRequested);
  // Begin, value and end still reach the output list, because the queue does not depend on the
  // host's functions.
  EXPECT_EQ(out.size(), 3u);
  // Makes destroy() take the path that unregisters a timer, which must cope with a host that has
  // no get_extension.
  product->timerId = 3;
  plugin->destroy(plugin);
  // Keeps TearDown from destroying the same plug-in twice.
  plugin = nullptr;
}

TEST_F(Frame, BrokenProcessRecordsAndEventsAreSkipped) {
  EXPECT_EQ(plugin->process(plugin, nullptr), CLAP_PROCESS_CONTINUE);
  clap_process process = buffers.process(16, nullptr, nullptr);
  EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);  // no event lists
  clap_input_events noFunctions{nullptr, nullptr, nullptr};
  clap_output_events noPush{nullptr, nullptr};
  process = buffers.process(16, &noFunctions, &noPush);
  EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);

  // A null entry, a value event cut short, a header shorter than a header.
  in.addNull();
  clap_event_param_value shortValue{};
  // All the bytes are present, but the header declares 8 fewer than the struct needs. The declared
  // size decides, so the value 1 must not be stored.
  shortValue.header = {sizeof(clap_event_param_value) - 8, 0, CLAP_CORE_EVENT_SPACE_ID,
                       CLAP_EVENT_PARAM_VALUE, 0};
  shortValue.param_id = test::gain;
  shortValue.value = 1;
  in.addBytes(&shortValue, sizeof shortValue);
  clap_event_header tiny{4, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
  in.addBytes(&tiny, sizeof tiny);
  in.paramValue(2, 99, 1.0);                   // unknown id
  in.paramValue(3, test::gain, std::nan(""));  // NaN is never stored
  // A valid event at the end of the list shows that the broken ones are skipped one by one and do
  // not stop the reading.
  in.paramValue(4, test::toggle, 1.0);
  product->calls.clear();
  run(16);
  EXPECT_DOUBLE_EQ(product->paramValue(test::gain), 0.25);
  EXPECT_DOUBLE_EQ(product->paramValue(test::toggle), 1.0);
}

TEST_F(Frame, TheQueueWaitsForAnOutputList) {
  product->setParam(test::gain, 0.5);
  // Calls process() directly because run() always passes an output list. The queued value has to
  // survive both a missing list and a refusing one, and then arrive exactly once.
  clap_process process = buffers.process(16, in.list(), nullptr);
  plugin->process(plugin, &process);
  out.refuse(true);
  run(16);
  EXPECT_EQ(out.size(), 0u);
  out.refuse(false);
  run(16);
  ASSERT_EQ(out.size(), 1u);
}

// ---------------- draining the editor's events

TEST_F(Frame, DrainedEventsHaveTheHostsRecordLayout) {
  product->beginGesture(test::gain);
  product->setParam(test::gain, 0.5);
  product->endGesture(test::gain);
  run(16);
  ASSERT_EQ(out.size(), 3u);
  const auto* begin = out.as<clap_event_param_gesture>(0, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  const auto* value = out.as<clap_event_param_value>(1, CLAP_EVENT_PARAM_VALUE);
  const auto* end = out.as<clap_event_param_gesture>(2, CLAP_EVENT_PARAM_GESTURE_END);
  // Guards the dereferences below if an event is missing or of another kind.
  ASSERT_TRUE(begin && value && end);
  EXPECT_EQ(sizeof(clap_event_param_value), 56u);
  EXPECT_EQ(sizeof(clap_event_param_gesture), 20u);
  for (const clap_event_header* h : {&begin->header, &value->header, &end->header}) {
    EXPECT_EQ(h->time, 0u);
    EXPECT_EQ(h->flags, 0u);
    EXPECT_EQ(h->space_id, CLAP_CORE_EVENT_SPACE_ID);
  }
  EXPECT_EQ(value->param_id, test::gain);
  EXPECT_EQ(value->cookie, nullptr);
  // In CLAP, -1 in note id, port, channel and key matches everything, so the value applies to the
  // parameter as a whole and not to a single voice.
  EXPECT_EQ(value->note_id, -1);
  EXPECT_EQ(value->port_index, -1);
  EXPECT_EQ(value->channel, -1);
  EXPECT_EQ(value->key, -1);
  EXPECT_EQ(value->value, 0.5);
  EXPECT_EQ(begin->param_id, test::gain);
}

// ---------------- lifecycle

// A member of a product that checks, when it is released, that the editor is closed.
struct EditorMustBeClosed {
  kit::host::Host* host = nullptr;
  bool* closedFirst = nullptr;
  // Runs while the derived part of the product is being destroyed, before any base class
  // destructor. If closing the editor were left to the base destructor, the count would still be 0
  // here and the flag would end up false.
  ~EditorMustBeClosed() { *closedFirst = host->count("timer-support.unregister_timer") == 1; }
};

struct ProductWithMember : RecordingProduct {
  using RecordingProduct::RecordingProduct;
  EditorMustBeClosed member;
};

TEST_F(Frame, DestroyClosesTheEditorBeforeProductMembersGo) {
  auto* withMember = new ProductWithMember(host.clapHost());
  bool closedFirst = false;
  // The temporary on the right runs ~EditorMustBeClosed as well. No timer has been unregistered
  // yet, so it writes false and leaves the flag as it was.
  withMember->member = {&host, &closedFirst};
  withMember->timerId = 12;  // as after the gui's create
  const clap_plugin* record = withMember->clapPlugin();
  record->destroy(record);
  EXPECT_TRUE(closedFirst);
  const auto calls = host.callsNamed("timer-support.unregister_timer");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arg(0), 12);
}

TEST_F(Frame, ExtensionsByExactId) {
  EXPECT_EQ(plugin->get_extension(plugin, CLAP_EXT_NOTE_PORTS), nullptr);
  // One id is longer and one shorter than the params id, so a comparison by prefix in either
  // direction would fail.
  EXPECT_EQ(plugin->get_extension(plugin, "clap.params2"), nullptr);
  EXPECT_EQ(plugin->get_extension(plugin, "clap.param"), nullptr);
  EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
  // This program installs no editor factory: no GUI.
  EXPECT_EQ(plugin->get_extension(plugin, CLAP_EXT_GUI), nullptr);
  EXPECT_EQ(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT), nullptr);
  for (const char* id :
       {CLAP_EXT_LATENCY, CLAP_EXT_RENDER, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_AUDIO_PORTS})
    EXPECT_NE(plugin->get_extension(plugin, id), nullptr) << id;
  make(kit::PluginKind::noteEffect);
  EXPECT_NE(plugin->get_extension(plugin, CLAP_EXT_NOTE_PORTS), nullptr);
}

// The gui and timer extensions exist while an editor factory is installed; an editor
// the factory cannot make leaves the plug-in without one and registers no timer.
TEST_F(Frame, GuiAndTimerComeWithAnInstalledEditorFactory) {
  // Declared outside the inner block so that the record can be called after the factory is gone.
  const clap_plugin_gui* gui = nullptr;
  {
    const kit::test::NoEditorFactory installed;  // for this block only, even when an assertion ends it
    gui = ext<clap_plugin_gui>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    EXPECT_NE(ext<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT), nullptr);
    EXPECT_TRUE(gui->is_api_supported(plugin, "x11", false));
    EXPECT_FALSE(gui->is_api_supported(plugin, "win32", false));
    // The factory returns a null editor, so create() has to fail before it registers a timer or
    // keeps a window.
    EXPECT_FALSE(gui->create(plugin, "x11", false));
    EXPECT_EQ(product->window, nullptr);
    EXPECT_EQ(host.count("timer-support.register_timer"), 0U);
  }
  EXPECT_EQ(ext<clap_plugin_gui>(CLAP_EXT_GUI), nullptr);
  EXPECT_FALSE(gui->is_api_supported(plugin, "x11", false)) << "a record kept from before answers no";
}

TEST_F(Frame, PortsPerKind) {
  auto* ports = ext<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
  clap_audio_port_info info{};
  EXPECT_EQ(ports->count(plugin, true), 1u);
  EXPECT_FALSE(ports->get(plugin, 1, true, &info));
  EXPECT_FALSE(ports->get(plugin, 1, false, &info));
  EXPECT_FALSE(ports->get(plugin, 0, true, nullptr));

  make(kit::PluginKind::effect, true);
  // Extensions are fetched again after each make(), since the plug-in they were asked from has
  // been destroyed.
  ports = ext<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
  EXPECT_EQ(ports->count(plugin, true), 2u);
  ASSERT_TRUE(ports->get(plugin, 1, true, &info));
  EXPECT_STREQ(info.name, "Sidechain");
  // No flags means that this is not the main port, and it has no output to share a buffer with in
  // place.
  EXPECT_EQ(info.flags, 0u);
  EXPECT_EQ(info.in_place_pair, CLAP_INVALID_ID);

  make(kit::PluginKind::instrument);
  ports = ext<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
  // An instrument has only an output, so input index 0 is already out of range and its output has
  // no in-place partner.
  EXPECT_EQ(ports->count(plugin, true), 0u);
  EXPECT_FALSE(ports->get(plugin, 0, true, &info));
  ASSERT_TRUE(ports->get(plugin, 0, false, &info));
  EXPECT_EQ(info.in_place_pair, CLAP_INVALID_ID);
  auto* notePorts = ext<clap_plugin_note_ports>(CLAP_EXT_NOTE_PORTS);
  clap_note_port_info note{};
  EXPECT_EQ(notePorts->count(plugin, true), 1u);
  EXPECT_EQ(notePorts->count(plugin, false), 0u);
  ASSERT_TRUE(notePorts->get(plugin, 0, true, &note));
  EXPECT_STREQ(note.name, "Notes");
  EXPECT_EQ(note.supported_dialects, uint32_t(CLAP_NOTE_DIALECT_CLAP));
  EXPECT_FALSE(notePorts->get(plugin, 1, true, &note));
  EXPECT_FALSE(notePorts->get(plugin, 0, false, &note));
}

}  // namespace
