// Process calls and the lifecycle of the built Dunlo.clap as a validator drives them:
// every block size from 1 to 16384 and rates from 1 kHz to 768 kHz, parameter events
// in random order, past the block end and with extreme values, orders of activation a
// host may use, hosts without extensions, and the threads the host's callbacks see.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/state/DunloHost.h"
#include "tools/host/AudioBuffers.h"

namespace kit {
namespace {

using host::AudioBuffers;
using host::InputEvents;
using host::OutputEvents;
using test::DunloInstance;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint32_t kMaxFrames = 16384;
constexpr clap_id kHq = 5;

// A parameter value a host or a fuzzer may send: the ends, values inside, outside, and
// values that are not numbers at all.
double hostileValue(const clap_param_info& info, std::mt19937& random) {
  const double lo = info.min_value, hi = info.max_value;
  switch (random() % 10) {
  case 0: return lo;
  case 1: return hi;
  case 2: return std::nan("");
  case 3: return random() % 2 ? kInf : -kInf;
  case 4: return random() % 2 ? 1e300 : -1e300;
  case 5: return lo - (hi - lo) * 0.5;
  default: return std::uniform_real_distribution<double>(lo, hi)(random);
  }
}

// Random events for one call: parameter values (HQ left alone, it needs a restart),
// modulation and gestures; times anywhere up to twice the block and in no order.
void addRandomEvents(InputEvents& in, uint32_t frames, const std::vector<clap_param_info>& infos,
                     std::mt19937& random) {
  const uint32_t count = random() % 24;
  for (uint32_t e = 0; e < count; ++e) {
    const clap_param_info& info = infos[random() % infos.size()];
    const uint32_t time = random() % (2 * frames + 1);
    switch (random() % 8) {
    case 0: in.paramMod(time, info.id, hostileValue(info, random)); break;
    case 1: in.gestureBegin(time, info.id); break;
    case 2: in.gestureEnd(time, info.id); break;
    default:
      if (info.id != kHq) in.paramValue(time, info.id, hostileValue(info, random));
    }
  }
}

// Input a host may deliver: noise, loud noise, silence, DC, subnormal values.
void fillInput(AudioBuffers& buffers, uint32_t frames, std::mt19937& random) {
  const uint32_t kind = random() % 5;
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (uint32_t c = 0; c < 2; ++c) {
    float* samples = buffers.input(0, c);
    for (uint32_t i = 0; i < frames; ++i) {
      switch (kind) {
      case 0: samples[i] = noise(random); break;
      case 1: samples[i] = 4.0f * noise(random); break;
      case 2: samples[i] = 0.0f; break;
      case 3: samples[i] = c ? -1.0f : 1.0f; break;
      default: samples[i] = noise(random) * std::numeric_limits<float>::denorm_min() * 1000.0f; break;
      }
    }
  }
}

::testing::AssertionResult cleanOutput(const float* samples, uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) {
    const float s = samples[i];
    if (!std::isfinite(s) || std::fpclassify(s) == FP_SUBNORMAL || std::fabs(s) > 100.0f)
      return ::testing::AssertionFailure() << "sample " << i << " is " << s;
  }
  return ::testing::AssertionSuccess();
}

std::vector<clap_param_info> paramInfos(const DunloInstance& dunlo) {
  std::vector<clap_param_info> infos;
  for (uint32_t i = 0; i < dunlo->paramCount(); ++i) infos.push_back(dunlo->paramInfo(i).value());
  return infos;
}

// Every block size 1 to 16 and random odd and even ones up to 16384, at rates from 1 kHz
// to 1536 kHz, HQ off and on, in place and out of place, with hostile events and input.
TEST(ConformanceProcessing, EveryBlockSizeAndRateStaysClean) {
  const double rates[] = {1000,   1234.5678, 8000,   11025,  22050,  44100,  48000,     88200,  96000,
                          176400, 192000,    352800, 384000, 705600, 768000, 1234567.8, 1536000};
  std::mt19937 random(1234);
  DunloInstance dunlo;
  const std::vector<clap_param_info> infos = paramInfos(dunlo);
  AudioBuffers separate = AudioBuffers::stereo(kMaxFrames, false);
  AudioBuffers inPlace = AudioBuffers::stereo(kMaxFrames, true);
  for (const double rate : rates) {
    for (const double hq : {0.0, 1.0}) {
      dunlo.setByHost({{kHq, hq}});
      ASSERT_TRUE(dunlo->activate(rate, 1, kMaxFrames)) << rate;
      ASSERT_TRUE(dunlo->startProcessing());
      std::vector<uint32_t> sizes;
      for (uint32_t frames = 1; frames <= 16; ++frames) sizes.push_back(frames);
      for (int i = 0; i < 6; ++i) sizes.push_back(1 + random() % kMaxFrames);
      sizes.push_back(kMaxFrames);
      for (const uint32_t frames : sizes) {
        AudioBuffers& buffers = random() % 2 ? inPlace : separate;
        fillInput(buffers, frames, random);
        InputEvents in;
        OutputEvents out;
        addRandomEvents(in, frames, infos, random);
        ASSERT_NE(dunlo->process(buffers, frames, in, out), CLAP_PROCESS_ERROR);
        for (uint32_t c = 0; c < 2; ++c)
          ASSERT_TRUE(cleanOutput(buffers.output(0, c), frames))
              << rate << " Hz, hq " << hq << ", " << frames << " frames, channel " << c;
      }
      dunlo->stopProcessing();
      dunlo->deactivate();
      dunlo.expectSaneValues("after " + std::to_string(rate));
    }
  }
}

// The frame's event cursor: the same events in any order, partly past the block end,
// leave the same values (the last event of each parameter in list order wins).
TEST(ConformanceProcessing, EventsPastTheEndAndOutOfOrderAllApply) {
  DunloInstance dunlo;
  ASSERT_TRUE(dunlo->activate(48000, 1, 512));
  ASSERT_TRUE(dunlo->startProcessing());
  AudioBuffers buffers = AudioBuffers::stereo(512, true);
  InputEvents in;
  in.paramValue(300, 0, 150);
  in.paramValue(10, 1, 25);
  in.paramValue(9999, 3, -12);
  in.paramValue(5, 4, 40);
  in.paramValue(600, 7, 60);
  in.paramValue(0, 0, 80);  // earlier in time, later in the list: wins
  OutputEvents out;
  dunlo->process(buffers, 512, in, out);
  EXPECT_EQ(dunlo->paramValue(0), 80.0);
  EXPECT_EQ(dunlo->paramValue(1), 25.0);
  EXPECT_EQ(dunlo->paramValue(3), -12.0);
  EXPECT_EQ(dunlo->paramValue(4), 40.0);
  EXPECT_EQ(dunlo->paramValue(7), 60.0);
  for (uint32_t c = 0; c < 2; ++c) EXPECT_TRUE(cleanOutput(buffers.output(0, c), 512));
}

// Events of another event space with a parameter-value layout, and value events for ids
// that do not exist, change nothing, through process and through flush alike.
TEST(ConformanceProcessing, ForeignSpacesAndUnknownIdsChangeNothing) {
  DunloInstance dunlo;
  InputEvents in;
  for (clap_id id = 0; id < 12; ++id) {
    clap_event_param_value event{};
    event.header = {sizeof event, 0, uint16_t(0x4242), CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    event.note_id = event.port_index = event.channel = event.key = -1;
    event.value = 1.0;
    in.addBytes(&event, sizeof event);
    in.paramValue(0, id + dunlo->paramCount(), 1.0);
    in.paramValue(0, CLAP_INVALID_ID - id, 1.0);
  }
  OutputEvents out;
  const std::string before = dunlo.save();
  dunlo->flush(in, out);
  EXPECT_EQ(dunlo.save(), before);
  ASSERT_TRUE(dunlo->activate(48000, 1, 64));
  ASSERT_TRUE(dunlo->startProcessing());
  AudioBuffers buffers = AudioBuffers::stereo(64);
  dunlo->process(buffers, 64, in, out);
  EXPECT_EQ(dunlo.save(), before);
  EXPECT_EQ(out.size(), 0u);
}

// Values set through flush while inactive are what get_value, the state and the next
// activation see; NaN keeps the old value, infinities and huge values clamp.
TEST(ConformanceProcessing, FlushWhileInactiveSetsTheValues) {
  DunloInstance dunlo;
  InputEvents in;
  in.paramValue(0, 0, 150);
  in.paramValue(0, 1, std::nan(""));
  in.paramValue(0, 3, -kInf);
  in.paramValue(0, 4, 1e300);
  in.paramValue(0, 6, 0.7);
  in.paramValue(99, 7, 30);  // a flush has no time line: the time does not matter
  OutputEvents out;
  dunlo->flush(in, out);
  const double expected[] = {150, 50, 20, -60, 100, 0, 1, 30, 0};
  for (clap_id id = 0; id < 9; ++id) EXPECT_EQ(dunlo->paramValue(id), expected[id]) << id;
  const std::string saved = dunlo.save();
  for (const double rate : {44100.0, 96000.0}) {
    ASSERT_TRUE(dunlo->activate(rate, 1, 256));
    dunlo->deactivate();
  }
  for (clap_id id = 0; id < 9; ++id) EXPECT_EQ(dunlo->paramValue(id), expected[id]) << id;
  EXPECT_EQ(dunlo.save(), saved);
  // Null lists are no lists.
  const clap_plugin_params* params = dunlo->params();
  params->flush(dunlo->plugin(), nullptr, nullptr);
  params->flush(dunlo->plugin(), in.list(), nullptr);
  params->flush(dunlo->plugin(), nullptr, out.list());
  EXPECT_EQ(dunlo.save(), saved);
}

// Host calls CLAP allows only on the main thread.
bool mainThreadOnly(const std::string& name) {
  return name.rfind("params.rescan", 0) == 0 || name.rfind("params.clear", 0) == 0 ||
         name.rfind("latency.", 0) == 0 || name.rfind("gui.", 0) == 0 ||
         name.rfind("timer-support.", 0) == 0 || name.rfind("context-menu.", 0) == 0 ||
         name.rfind("state.", 0) == 0;
}

void onAudioThread(const std::function<void()>& work) { std::thread(work).join(); }

// Lifecycle orders a host may use, each audio-thread call on its own thread: deactivate
// without stop_processing, re-activation at another rate, reset, flush while active, an
// activation that never starts processing; for a host offering every extension and for
// one offering none. Main-thread-only host calls come from the main thread only, and a
// host offering nothing is asked for extensions and never called otherwise.
TEST(ConformanceLifecycle, HostOrdersThreadsAndHostsWithoutExtensions) {
  for (const bool offerAll : {true, false}) {
    SCOPED_TRACE(offerAll ? "every host extension" : "no host extension");
    DunloInstance dunlo;
    if (!offerAll) dunlo.host.offerNone();
    const clap_plugin* p = dunlo->plugin();
    const clap_plugin_params* params = dunlo->params();
    AudioBuffers buffers = AudioBuffers::stereo(1024);
    std::set<std::thread::id> audioThreads;
    auto audio = [&](const std::function<void()>& work) {
      onAudioThread([&] {
        work();
        audioThreads.insert(std::this_thread::get_id());
      });
    };
    auto run = [&](uint32_t frames, const InputEvents& in) {
      OutputEvents out;
      const clap_process_t record = buffers.process(frames, in.list(), out.list());
      ASSERT_EQ(p->process(p, &record), CLAP_PROCESS_CONTINUE);
      for (uint32_t c = 0; c < 2; ++c) ASSERT_TRUE(cleanOutput(buffers.output(0, c), frames));
    };
    buffers.fillInputs([](uint32_t c, uint32_t i) { return std::sin(0.02f * float(i) + float(c)); });

    ASSERT_TRUE(p->activate(p, 44100, 1, 1024));
    audio([&] {
      ASSERT_TRUE(p->start_processing(p));
      InputEvents hqOn;
      hqOn.paramValue(3, kHq, 1.0);  // a latency change: the plug-in asks for a restart
      run(1024, hqOn);
      run(17, {});
    });
    p->deactivate(p);  // no stop_processing first
    ASSERT_TRUE(p->activate(p, 96000, 1, 1024));
    EXPECT_EQ(dunlo->latencySamples(), 36u);
    audio([&] {
      ASSERT_TRUE(p->start_processing(p));
      run(1, {});
      p->reset(p);
      InputEvents in;
      in.paramValue(0, 0, 60);
      OutputEvents out;
      params->flush(p, in.list(), out.list());  // flush while active: audio thread
      run(1000, {});
      p->stop_processing(p);
      p->reset(p);
    });
    p->deactivate(p);
    ASSERT_TRUE(p->activate(p, 1000, 1, 1024));  // active, never processing
    p->deactivate(p);
    EXPECT_EQ(dunlo->paramValue(0), 60.0);
    const std::string saved = dunlo.save();
    ASSERT_TRUE(dunlo.load(saved));
    EXPECT_EQ(dunlo.save(), saved);

    size_t notOffered = 0;
    for (const host::HostCall& call : dunlo.host.calls()) {
      const std::string name = call.name;
      if (mainThreadOnly(name)) {
        EXPECT_EQ(call.thread, dunlo.host.mainThread()) << name;
      }
      if (name == "params.request_flush") {
        EXPECT_FALSE(audioThreads.count(call.thread)) << name;
      }
      if (name == "params.rescan") {  // what may change while active: values and texts
        EXPECT_EQ(call.arg(0) & ~int64_t(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT), 0);
      }
      if (!offerAll && name.rfind("host.", 0) != 0) ++notOffered;  // the host record itself is always there
    }
    EXPECT_EQ(notOffered, 0u) << "calls to extensions the host does not offer";
    EXPECT_EQ(dunlo.host.count("host.request_restart"), 1u);
    if (offerAll) {
      EXPECT_EQ(dunlo.host.count("latency.changed"), 3u);
      EXPECT_EQ(dunlo.valueRescans(), 1u);
    }
  }
}

}  // namespace
}  // namespace kit
