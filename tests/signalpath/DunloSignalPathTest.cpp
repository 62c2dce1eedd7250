// The signal path inside the built Dunlo.clap, driven through clap_entry by the test
// host: sample-accurate events, block splits, rates through re-activation, HQ toggled
// while processing, reset, non-finite input, and the analysis feed it fills.
#include <clap/clap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "product/Dunlo.h"
#include "product/dsp/InstructionSet.h"
#include "tests/dsp/EngineHarness.h"
#include "tests/dsp/GlideCheck.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Streams.h"

using dsptest::Stereo;
using kit::host::AudioBuffers;
using kit::host::InputEvents;
using kit::host::OutputEvents;

namespace {

// Largest block of a process call: activate announces it and the buffers are sized by it, so run's
// block must stay within 1 to 16384.
constexpr uint32_t kMaxBlock = 16384;

// Time counts frames from the start of the signal handed to run, which turns it into an offset
// within the call that holds that frame.
struct ParamEvent {
  uint32_t time;
  clap_id id;
  double value;  // the value, or for a modulation event the offset
  bool modulation = false;
};

// One loaded Dunlo instance with stereo buffers.
class Dunlo {
public:
  // Failures are thrown, not asserted: gtest's ASSERT macros return from the function and so can't
  // be used in a constructor. gtest reports the exception as a failure of the running test.
  Dunlo() {
    std::string error;
    module = kit::host::Module::load(KIT_DUNLO_CLAP, error);
    if (!module) throw std::runtime_error(error);
    instance = kit::host::PluginInstance::create(*module, host.clapHost(), error);
    if (!instance) throw std::runtime_error(error);
  }
  // The plug-in goes first, while the module holding its code and the host it was created with
  // still exist.
  ~Dunlo() { instance.reset(); }

  // Deactivates first, so one method serves both the first activation and a host's restart at
  // another rate or mode. Parameter values set before it carry over; processing is started only if
  // the activation succeeded.
  bool activate(double rate) {
    instance->deactivate();
    return instance->activate(rate, 1, kMaxBlock) && instance->startProcessing();
  }
  // Sets values while inactive through the params flush, as a host loading a setting.
  void set(std::initializer_list<std::pair<clap_id, double>> values) {
    InputEvents in;
    for (const auto& [id, v] : values) in.paramValue(0, id, v);
    OutputEvents out;
    instance->flush(in, out);
  }
  const qor::Dunlo& object() const {
    // plugin_data is a void pointer read back as kit::Plugin, so the cast goes through that base
    // before stepping down to qor::Dunlo; a direct cast would be wrong if the base did not sit at
    // offset zero. The test and the module must be built from the same class definition, since
    // members are read straight from the object.
    return *static_cast<const qor::Dunlo*>(static_cast<const kit::Plugin*>(instance->plugin()->plugin_data));
  }

  // Runs input through process calls of `block` frames; events are in whole-signal time.
  Stereo run(const Stereo& input, uint32_t block = 512, const std::vector<ParamEvent>& events = {}) {
    Stereo out(input.size());
    // The last call takes what is left: 9600 frames in blocks of 512 make 18 full calls and one of
    // 384. A block of 0 would never advance. Engine state carries over from one run to the next,
    // because nothing here resets or re-activates.
    for (size_t start = 0; start < input.size(); start += block) {
      const auto n = static_cast<uint32_t>(std::min<size_t>(block, input.size() - start));
      for (uint32_t i = 0; i < n; ++i) {
        buffers.input(0, 0)[i] = input.left[start + i];
        buffers.input(0, 1)[i] = input.right[start + i];
      }
      InputEvents in;
      for (const ParamEvent& e : events) {
        // The window is half open, so an event on a block boundary goes to the later call only and
        // is sent once. Frame 1500 with 1024-frame blocks lands in the second call at offset 476.
        // Events at or past the end of the input are not sent. They are added in list order, so
        // callers list them by rising time.
        if (e.time < start || e.time >= start + n) continue;
        if (e.modulation)
          in.paramMod(static_cast<uint32_t>(e.time - start), e.id, e.value);
        else
          in.paramValue(static_cast<uint32_t>(e.time - start), e.id, e.value);
      }
      OutputEvents outEvents;
      instance->process(buffers, n, in, outEvents);
      sentToHost += outEvents.size();
      std::memcpy(out.left.data() + start, buffers.output(0, 0), n * sizeof(float));
      std::memcpy(out.right.data() + start, buffers.output(0, 1), n * sizeof(float));
    }
    return out;
  }

  size_t sentToHost = 0;  // events the plug-in sent back in process calls
  // Declaration order matters: members are destroyed in reverse, so the instance goes before the
  // module, and the module before the host.
  kit::host::Host host;
  std::unique_ptr<kit::host::Module> module;
  std::unique_ptr<kit::host::PluginInstance> instance;
  AudioBuffers buffers = AudioBuffers::stereo(kMaxBlock);
};

// Compares bytes, not values: 0.0 and -0.0 count as different, and NaNs with the same bits as
// equal. The size check comes first so that memcmp can't read past the shorter vector.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
bool sameBits(const Stereo& a, const Stereo& b) {
  return sameBits(a.left, b.left) && sameBits(a.right, b.right);
}

// Copies the last n samples of a feed. It uses EXPECT because ASSERT can't be used in a function
// that returns a value; callers ask for no more than has been written.
std::vector<float> newest(const kit::SignalHistory& h, size_t n) {
  std::vector<float> copy(n);
  EXPECT_TRUE(h.read(copy.data(), n));
  return copy;
}

}  // namespace

TEST(DunloSignalPath, ValueEventsTakeEffectAtTheirFrameGlidingOrAtOnce) {
  const Stereo in = dsptest::bassRich(48000.0, 4096);
  const uint32_t k = 1500;  // inside the second 1024-frame call
  struct Case {
    const char* name;
    clap_id id;
    double value;
    bool glides;
  };
  const Case cases[] = {
      {"amount", qor::amount, 100.0, true},
      {"sub", qor::sub, -60.0, true},
      {"mix", qor::mix, 0.0, true},
      {"delta", qor::delta, 1.0, true},
      {"small_speaker", qor::smallSpeaker, 1.0, true},
      {"mono_bass", qor::monoBass, 1.0, true},
      {"frequency", qor::frequency, 180.0, false},
      {"character", qor::character, 100.0, false},
      {"tone", qor::tone, 100.0, false},
      {"reach", qor::reach, 100.0, true},
  };
  // From Reach 0: at Reach 100 Reach's shape replaces Character's, which is then not heard.
  Dunlo plain;
  plain.set({{qor::reach, 0.0}});
  ASSERT_TRUE(plain.activate(48000.0));
  const Stereo ref = plain.run(in, 1024);
  for (const Case& c : cases) {
    Dunlo withEvent, changedFromStart;
    withEvent.set({{qor::reach, 0.0}});
    changedFromStart.set({{qor::reach, 0.0}, {c.id, c.value}});
    ASSERT_TRUE(withEvent.activate(48000.0) && changedFromStart.activate(48000.0));
    const Stereo out = withEvent.run(in, 1024, {{k, c.id, c.value}});
    const Stereo target = changedFromStart.run(in, 1024);
    dsptest::expectChangeAt(out, ref, target, k, c.glides, 200, c.name);
  }
}

TEST(DunloSignalPath, AnyBlockSplitGivesBitIdenticalOutputAndFeeds) {
  const Stereo in = dsptest::bassRich(48000.0, 20000);
  for (double hq : {0.0, 1.0}) {
    Dunlo reference;
    reference.set({{qor::hq, hq}, {qor::amount, 80.0}, {qor::mix, 70.0}});
    ASSERT_TRUE(reference.activate(48000.0));
    const Stereo ref = reference.run(in, 512);
    const auto refIn = newest(reference.object().inputHistory, 20000);
    const auto refHarm = newest(reference.object().harmonicsHistory, 20000);
    // Single frames, an odd size, a power of two and one frame more, and the largest block, which
    // splits the 20000 frames into 16384 and 3616.
    for (uint32_t block : {1u, 7u, 256u, 257u, 16384u}) {
      Dunlo split;
      split.set({{qor::hq, hq}, {qor::amount, 80.0}, {qor::mix, 70.0}});
      ASSERT_TRUE(split.activate(48000.0));
      EXPECT_TRUE(sameBits(split.run(in, block), ref)) << block << " hq " << hq;
      // The feeds count one sample per input frame, whatever the block size.
      EXPECT_EQ(split.object().inputHistory.written.load(), in.size());
      EXPECT_EQ(split.object().harmonicsHistory.written.load(), in.size());
      EXPECT_TRUE(sameBits(newest(split.object().inputHistory, 20000), refIn)) << block;
      EXPECT_TRUE(sameBits(newest(split.object().harmonicsHistory, 20000), refHarm)) << block;
    }
  }
}

TEST(DunloSignalPath, EveryRateThroughReactivationKeepsTheFeedAndStaysClean) {
  Dunlo dunlo;
  dunlo.set({{qor::amount, 100.0}, {qor::frequency, 40.0}, {qor::smallSpeaker, 1.0}});
  uint64_t expectedWritten = 0;
  float lastInputSample = 0.0f;
  for (double rate : {1000.0, 8000.0, 44100.0, 96000.0, 192000.0, 384000.0, 768000.0, 1536000.0}) {
    for (double hq : {0.0, 1.0}) {
      dunlo.instance->deactivate();
      if (expectedWritten > 0) {  // the rings survive re-activation untouched
        EXPECT_EQ(
            dunlo.object().inputHistory.samples[(expectedWritten - 1) % kit::SignalHistory::capacity].load(),
            lastInputSample);
      }
      dunlo.set({{qor::hq, hq}});
      ASSERT_TRUE(dunlo.activate(rate)) << rate;
      EXPECT_EQ(dunlo.object().inputHistory.sampleRate, rate);
      EXPECT_EQ(dunlo.object().harmonicsHistory.sampleRate, rate);
      EXPECT_EQ(dunlo.instance->latencySamples().value_or(99), hq > 0.5 ? 36u : 0u);
      EXPECT_EQ(dunlo.object().inputHistory.written.load(), expectedWritten);
      const Stereo in = dsptest::bassRich(rate, 6000);
      const Stereo out = dunlo.run(in, 1024);
      expectedWritten += in.size();
      lastInputSample = (in.left.back() + in.right.back()) * 0.5f;
      EXPECT_EQ(dunlo.object().harmonicsHistory.written.load(), expectedWritten);
      for (size_t i = 0; i < out.size(); ++i) {
        for (float v : {out.left[i], out.right[i]}) {
          ASSERT_TRUE(std::isfinite(v)) << rate;
          ASSERT_TRUE(v == 0.0f || std::fabs(v) >= std::numeric_limits<float>::min()) << rate;
          ASSERT_LT(std::fabs(v), 8.0f) << rate;
        }
      }
    }
  }
}

// The rates the signal path is built for, both ends included; activate refuses the
// others and the instance stays usable at a good rate afterwards.
TEST(DunloSignalPath, ActivateRefusesRatesOutsideOneKilohertzTo1536) {
  Dunlo dunlo;
  for (double rate : {0.0, -48000.0, 999.0, 1536001.0, 2822400.0, 4000000.0,
                      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(dunlo.instance->activate(rate, 1, kMaxBlock)) << rate;
  for (double rate : {1000.0, 1234567.8, 1536000.0, 48000.0}) {
    ASSERT_TRUE(dunlo.activate(rate)) << rate;
    EXPECT_EQ(dunlo.object().inputHistory.sampleRate, rate);
    dunlo.instance->deactivate();
  }
}

TEST(DunloSignalPath, HqSwitchedOnWhilePlayingRunsTheOldModeUntilTheRestart) {
  const Stereo in = dsptest::bassRich(48000.0, 9600);
  Dunlo plain;
  // With Amount at 0 the HQ output is expected to be the normal output delayed by 36 frames, which
  // lets the end of the test compare the two modes sample by sample.
  plain.set({{qor::amount, 0.0}});
  ASSERT_TRUE(plain.activate(48000.0));
  const Stereo bandSum = plain.run(in);

  Dunlo dunlo;
  dunlo.set({{qor::amount, 0.0}});
  ASSERT_TRUE(dunlo.activate(48000.0));
  const Stereo before = dunlo.run(in, 512, {{100, qor::hq, 1.0}});
  EXPECT_TRUE(sameBits(before, bandSum));  // the old mode runs on
  EXPECT_EQ(dunlo.host.count("host.request_restart"), 1u);
  EXPECT_EQ(dunlo.instance->latencySamples(), 0u);  // reported stays until re-activation
  (void)dunlo.run(in);
  EXPECT_EQ(dunlo.host.count("host.request_restart"), 1u);  // asked once

  ASSERT_TRUE(dunlo.activate(48000.0));  // the host's restart
  EXPECT_EQ(dunlo.instance->latencySamples(), 36u);
  const Stereo late = dunlo.run(in);
  for (size_t i = 0; i < in.size(); ++i) {
    // The first 36 frames are silent, then frame 36 equals frame 0 of the normal mode. This also
    // shows that the restart cleared what the two earlier runs left in the engine.
    ASSERT_EQ(late.left[i], i < 36 ? 0.0f : bandSum.left[i - 36]) << i;
    ASSERT_EQ(late.right[i], i < 36 ? 0.0f : bandSum.right[i - 36]) << i;
  }
}

TEST(DunloSignalPath, ResetIsBitIdenticalToAFreshActivationAndKeepsTheFeed) {
  const Stereo in = dsptest::bassRich(48000.0, 9600);
  for (double hq : {0.0, 1.0}) {
    Dunlo fresh;
    fresh.set({{qor::hq, hq}, {qor::smallSpeaker, 1.0}, {qor::mix, 50.0}});
    ASSERT_TRUE(fresh.activate(48000.0));
    const Stereo ref = fresh.run(in);

    // Disturbs the engine with uneven blocks and changed values, then puts Amount, Frequency and
    // Delta back to the defaults the fresh instance runs with. Only leftover state could then make
    // the outputs differ.
    Dunlo used;
    used.set({{qor::hq, hq}, {qor::smallSpeaker, 1.0}, {qor::mix, 50.0}});
    ASSERT_TRUE(used.activate(48000.0));
    (void)used.run(in, 333,
                   {{1000, qor::amount, 100.0}, {3000, qor::frequency, 150.0}, {5000, qor::delta, 1.0}});
    (void)used.run(in, 512, {{0, qor::amount, 50.0}, {0, qor::frequency, 100.0}, {0, qor::delta, 0.0}});
    // Reset clears the sound but must not rewind the feed, so the count is taken just before it.
    const uint64_t written = used.object().harmonicsHistory.written.load();
    used.instance->plugin()->reset(used.instance->plugin());
    EXPECT_EQ(used.object().harmonicsHistory.written.load(), written);
    EXPECT_TRUE(sameBits(used.run(in), ref)) << hq;
  }
}

TEST(DunloSignalPath, SilenceAfterActivationAndAfterResetIsExactSilence) {
  const Stereo silence(24000);
  const auto silent = [](const Stereo& s) {
    // Exact zeros, with no tolerance, so even a very faint decaying tail fails.
    return std::all_of(s.left.begin(), s.left.end(), [](float v) { return v == 0.0f; }) &&
           std::all_of(s.right.begin(), s.right.end(), [](float v) { return v == 0.0f; });
  };
  for (double hq : {0.0, 1.0}) {
    Dunlo d;
    d.set({{qor::hq, hq}, {qor::character, 10.0}});
    ASSERT_TRUE(d.activate(44100.0));
    EXPECT_TRUE(silent(d.run(silence))) << "after activation, hq " << hq;
    (void)d.run(dsptest::bassRich(44100.0, 9600), 512, {{0, qor::character, 80.0}});
    d.instance->plugin()->reset(d.instance->plugin());
    EXPECT_TRUE(silent(d.run(silence))) << "after reset, hq " << hq;
  }
}

TEST(DunloSignalPath, NonFiniteInputIsReadAsSilenceAndLeavesNoTrace) {
  Stereo in = dsptest::bassRich(48000.0, 9600);
  Stereo zeroed = in;
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (size_t i = 0; i < 3; ++i) {
    // The right channel's bad sample comes one frame after the left's, so in each affected frame
    // the other channel is finite and must be kept.
    in.left[2000 + 1000 * i] = bad[i];
    in.right[2001 + 1000 * i] = bad[i];
    zeroed.left[2000 + 1000 * i] = zeroed.right[2001 + 1000 * i] = 0.0f;
  }
  for (double hq : {0.0, 1.0}) {
    Dunlo a, b;
    a.set({{qor::hq, hq}});
    b.set({{qor::hq, hq}});
    ASSERT_TRUE(a.activate(48000.0) && b.activate(48000.0));
    // A NaN that entered a recursive filter would stay in its state, so the whole output and both
    // feeds are compared, not just the bad frames.
    EXPECT_TRUE(sameBits(a.run(in), b.run(zeroed))) << hq;
    EXPECT_TRUE(sameBits(newest(a.object().inputHistory, 9600), newest(b.object().inputHistory, 9600)));
    EXPECT_TRUE(
        sameBits(newest(a.object().harmonicsHistory, 9600), newest(b.object().harmonicsHistory, 9600)));
  }
}

// The host's modulation of a continuous parameter is an offset in plain units added to
// the value and clamped to its range, applied at its frame like a value event: offsets
// that reach the values a value event would set give the same bits, frame for frame, also
// when the sum leaves the range.
TEST(DunloSignalPath, ModulationIsSampleAccurateLikeValueEventsAtTheSameFrames) {
  const Stereo in = dsptest::bassRich(48000.0, 6000);
  struct Case {
    const char* name;
    clap_id id;
    double min, max;
    double base, first, second;  // value, then the modulated values at frames 700 and 2900
  };
  const Case cases[] = {
      {"frequency", qor::frequency, 40.0, 200.0, 100.0, 160.0, 40.0},
      {"amount", qor::amount, 0.0, 100.0, 80.0, 100.0, 10.0},
      {"character", qor::character, 0.0, 100.0, 20.0, 90.0, 0.0},
      {"sub", qor::sub, -60.0, 0.0, -10.0, -60.0, 0.0},
      {"tone", qor::tone, -100.0, 100.0, 0.0, -100.0, 55.0},
      {"mix", qor::mix, 0.0, 100.0, 100.0, 40.0, 100.0},
  };
  for (const Case& c : cases) {
    // A value at an end of the range is reached by an offset far beyond it (clamped).
    auto offset = [&](double target) {
      // Offsets are counted from the base value, not from the previous offset, since a new one
      // replaces the old. Frequency goes from 100 to 160 by +60, then to 40 by -1000, clamped.
      // Tone shows the replacing: -1000 and then +55 gives 55, where a running sum would stay at
      // -100.
      return target == c.min ? -1000.0 : target == c.max ? 1000.0 : target - c.base;
    };
    for (double hq : {0.0, 1.0}) {
      Dunlo valued, modulated;
      for (Dunlo* d : {&valued, &modulated}) {
        d->set({{c.id, c.base}, {qor::hq, hq}});
        ASSERT_TRUE(d->activate(48000.0));
      }
      const Stereo byValue = valued.run(in, 512, {{700, c.id, c.first}, {2900, c.id, c.second}});
      const Stereo byModulation =
          modulated.run(in, 512, {{700, c.id, offset(c.first), true}, {2900, c.id, offset(c.second), true}});
      EXPECT_TRUE(sameBits(byValue, byModulation)) << c.name << " hq " << hq;
      // The value itself is untouched, and nothing is sent back to the host.
      EXPECT_EQ(modulated.instance->paramValue(c.id), c.base) << c.name;
      EXPECT_EQ(modulated.sentToHost, 0u) << c.name;
    }
  }
}

// The switches are not modulatable, a modulation aimed at one note is not this effect's,
// an offset holds through a reset until the host sends another, and a deactivation ends it.
TEST(DunloSignalPath, ModulationIgnoresSwitchesAndNotesHoldsThroughResetAndEndsWithTheActivation) {
  const Stereo in = dsptest::bassRich(48000.0, 4096);
  Dunlo plain;
  ASSERT_TRUE(plain.activate(48000.0));
  const Stereo ref = plain.run(in);

  Dunlo switches;
  ASSERT_TRUE(switches.activate(48000.0));
  EXPECT_TRUE(sameBits(
      switches.run(in, 512,
                   {{0, qor::delta, 1.0, true}, {0, qor::smallSpeaker, 1.0, true}, {0, qor::hq, 1.0, true}}),
      ref));

  Dunlo perNote;
  ASSERT_TRUE(perNote.activate(48000.0));
  {
    InputEvents events;
    // Built by hand to carry a note id, which paramMod is not given. In CLAP -1 means any port,
    // channel or key, so only the note id narrows this event to one note.
    clap_event_param_mod_t e{};
    e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, 0};
    e.param_id = qor::amount;
    e.note_id = 7;
    e.port_index = e.channel = e.key = -1;
    e.amount = 40.0;
    events.add(e);
    OutputEvents out;
    perNote.instance->flush(events, out);
  }
  EXPECT_TRUE(sameBits(perNote.run(in), ref));

  Dunlo louder;  // Amount 90 by value, for comparison
  louder.set({{qor::amount, 90.0}});
  ASSERT_TRUE(louder.activate(48000.0));
  const Stereo at90 = louder.run(in);

  Dunlo held;
  // Amount's default of 50 plus the offset of 40 gives the 90 that louder was set to by value.
  ASSERT_TRUE(held.activate(48000.0));
  (void)held.run(in, 512, {{0, qor::amount, 40.0, true}});
  held.instance->plugin()->reset(held.instance->plugin());
  EXPECT_TRUE(sameBits(held.run(in), at90)) << "the offset holds through a reset";
  // activate deactivates first, which drops the offset; the value itself was never changed, so the
  // output is the plain one again.
  ASSERT_TRUE(held.activate(48000.0));
  EXPECT_TRUE(sameBits(held.run(in), ref)) << "a deactivation ends the offset";
}

// The module runs the AVX2 build where the processor has it, and the SSE build when
// KIT_SIMD=sse masks AVX2 off (ctest runs this whole program once more that way).
TEST(DunloSignalPath, TheModuleRunsTheBuildTheProcessorAndKitSimdChoose) {
  Dunlo dunlo;
  const char* forced = std::getenv("KIT_SIMD");
  // The null check comes first because a std::string can't be built from a null pointer. Any
  // KIT_SIMD value other than sse leaves the choice to the processor.
  const bool sse = (forced != nullptr && std::string(forced) == "sse") || !qor::processorRunsAvx2();
  EXPECT_STREQ(dunlo.object().instructionSet(), sse ? "sse" : "avx2");
}

// A state saved before Output, Clip Guard, Match, Mono Bass and Reach existed loads them
// off (Reach at 0, where a new instance has 100), whatever they were, and sounds to the
// bit as the engine without them.
TEST(DunloSignalPath, AStateWithoutTheNewKeysLoadsThemOffAndSoundsAsBefore) {
  const std::string old =
      "kit-state 1\nfrequency=80\namount=100\ncharacter=80\nsub=-3\ntone=20\nhq=0\nsmall_speaker=0\nmix=90\n"
      "delta=0\nui.zoom=1\nui.width=880\nui.height=600\n";
  Dunlo dunlo;
  dunlo.set({{qor::output, 9.0},
             {qor::clipGuard, 1.0},
             {qor::match, 1.0},
             {qor::monoBass, 1.0},
             {qor::reach, 100.0}});
  kit::host::InputStream stream(old);
  ASSERT_TRUE(dunlo.instance->state()->load(dunlo.instance->plugin(), stream.stream()));
  for (clap_id id : {qor::output, qor::clipGuard, qor::match, qor::monoBass, qor::reach})
    EXPECT_EQ(dunlo.instance->paramValue(id), 0.0);
  ASSERT_TRUE(dunlo.activate(48000.0));
  Stereo in = dsptest::bassRich(48000.0, 40000);
  for (float& v : in.left) v *= 2.0f;
  const Stereo out = dunlo.run(in);

  qor::ParamValues c;
  c.frequency = 80.0, c.amount = 100.0, c.character = 80.0, c.sub = -3.0, c.tone = 20.0, c.mix = 90.0;
  c.reach = 0.0;
  qor::SignalPath engine;
  engine.prepare(48000.0, c);
  EXPECT_TRUE(sameBits(out, dsptest::render(engine, in, c)));
  float peak = 0.0f;
  for (float v : out.left) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 1.0f);  // hot enough that a guard left on would have shown
}
