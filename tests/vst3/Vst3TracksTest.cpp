// The built plug-in on the tracks VST3 hosts put it on: mono and mono-to-stereo buses,
// 64-bit samples, the tail and sleep on silence, the face's bypass and its program list,
// each against the stereo float path or the CLAP face of the same module.
#include <gtest/gtest.h>

#include <clap/ext/tail.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "product/DunloParams.h"
#include "product/FactoryPresets.h"
#include "tests/state/TempFolder.h"
#include "tests/vst3/Vst3Rig.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/MainLoop.h"
#include "vst3/units.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kit::vst3host;
using kit::vst3test::bassSample;
using kit::vst3test::ClapSide;
using kit::vst3test::utf8;
using kit::vst3test::Vst3Rig;

constexpr ParamID bypassId = 0x7FFF0001;
constexpr ParamID programId = 0x7FFF0002;

// Another instance of the module on the rig's host context, without a handler.
std::unique_ptr<Vst3Instance> another(Vst3Rig& rig) {
  std::string error;
  auto instance = Vst3Instance::create(*rig.module, &rig.context, nullptr, error);
  EXPECT_NE(instance, nullptr) << error;
  return instance;
}

struct Arrangement {
  const char* name;
  SpeakerArrangement in;
  SpeakerArrangement out;
};

void expectArrangement(Vst3Instance& instance, const Arrangement& a) {
  SCOPED_TRACE(a.name);
  SpeakerArrangement in = 0, out = 0;
  EXPECT_EQ(instance.processor()->getBusArrangement(kInput, 0, in), kResultOk);
  EXPECT_EQ(instance.processor()->getBusArrangement(kOutput, 0, out), kResultOk);
  EXPECT_EQ(in, a.in);
  EXPECT_EQ(out, a.out);
  BusInfo bus{};
  ASSERT_EQ(instance.component()->getBusInfo(kAudio, kInput, 0, bus), kResultOk);
  EXPECT_EQ(bus.channelCount, a.in == SpeakerArr::kMono ? 1 : 2);
  ASSERT_EQ(instance.component()->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
  EXPECT_EQ(bus.channelCount, a.out == SpeakerArr::kMono ? 1 : 2);
  EXPECT_EQ(utf8(bus.name), "Output");
  EXPECT_EQ(bus.flags, static_cast<uint32>(BusInfo::kDefaultActive));
  EXPECT_EQ(instance.component()->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(instance.component()->getBusCount(kEvent, kInput), 0);
}

TEST_F(Vst3Rig, ArrangementsTakenAndRefused) {
  IAudioProcessor& processor = *instance->processor();
  const Arrangement taken[] = {{"mono", SpeakerArr::kMono, SpeakerArr::kMono},
                               {"mono to stereo", SpeakerArr::kMono, SpeakerArr::kStereo},
                               {"stereo", SpeakerArr::kStereo, SpeakerArr::kStereo}};
  for (Arrangement a : taken) {
    EXPECT_EQ(processor.setBusArrangements(&a.in, 1, &a.out, 1), kResultOk) << a.name;
    expectArrangement(*instance, a);
  }

  const Arrangement mono = taken[0];
  SpeakerArrangement in = mono.in, out = mono.out;
  ASSERT_EQ(processor.setBusArrangements(&in, 1, &out, 1), kResultOk);
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  SpeakerArrangement monoArr = SpeakerArr::kMono;
  SpeakerArrangement stereos[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  SpeakerArrangement surround = 0x3F;
  SpeakerArrangement empty = SpeakerArr::kEmpty;
  const struct {
    const char* name;
    SpeakerArrangement* in;
    int32 ins;
    SpeakerArrangement* out;
    int32 outs;
  } refused[] = {
      {"stereo to mono", &stereo, 1, &monoArr, 1},
      {"5.1", &surround, 1, &surround, 1},
      {"empty", &empty, 1, &empty, 1},
      {"two inputs", stereos, 2, &stereo, 1},
      {"no input", nullptr, 0, &stereo, 1},
      {"no output", &monoArr, 1, nullptr, 0},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(processor.setBusArrangements(c.in, c.ins, c.out, c.outs), kResultFalse) << c.name;
    expectArrangement(*instance, mono);
  }
  // While active the buses stay too.
  ASSERT_TRUE(instance->start(48000.0, 64, kRealtime, SpeakerArr::kMono, SpeakerArr::kMono));
  EXPECT_EQ(processor.setBusArrangements(&stereo, 1, &stereo, 1), kResultFalse);
  expectArrangement(*instance, mono);
  instance->stop();
  EXPECT_EQ(processor.setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);

  EXPECT_EQ(processor.canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(processor.canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(processor.canProcessSampleSize(2), kResultFalse);
  ProcessSetup setup{kRealtime, 2, 64, 48000.0};
  EXPECT_EQ(processor.setupProcessing(setup), kResultFalse);
  ASSERT_TRUE(instance->start(48000.0, 64));
  ProcessData data{};
  data.symbolicSampleSize = 2;
  data.numSamples = 64;
  EXPECT_EQ(processor.process(data), kResultFalse);
}

// A mono input is both channels of the engine: a mono-to-stereo track gives the bits of a
// stereo one fed L = R, a mono track the mid of them, in 32 and 64 bits alike. With HQ on
// and Character up, so that the whole engine runs.
TEST_F(Vst3Rig, MonoTracksGiveTheStereoBitsOfLEqualsR) {
  constexpr int32 block = 256;
  const double hq = normalized(qor::hq, 1.0);
  const double character = normalized(qor::character, 70.0);
  auto monoToStereo = another(*this);
  auto mono = another(*this);
  auto mono64 = another(*this);
  ASSERT_TRUE(monoToStereo && mono && mono64);
  for (Vst3Instance* each : {instance.get(), monoToStereo.get(), mono.get(), mono64.get()}) {
    each->controller()->setParamNormalized(qor::hq, hq);
    each->controller()->setParamNormalized(qor::character, character);
  }
  ASSERT_TRUE(instance->start(48000.0, block));
  ASSERT_TRUE(monoToStereo->start(48000.0, block, kRealtime, SpeakerArr::kMono, SpeakerArr::kStereo));
  ASSERT_TRUE(mono->start(48000.0, block, kRealtime, SpeakerArr::kMono, SpeakerArr::kMono));
  ASSERT_TRUE(mono64->start(48000.0, block, kRealtime, SpeakerArr::kMono, SpeakerArr::kMono, kSample64));
  for (uint32_t b = 0; b < 12; ++b) {
    for (uint32_t i = 0; i < block; ++i) {
      const float x = b == 5 ? 0.0f : bassSample(0, b * block + i);
      instance->input(0)[i] = instance->input(1)[i] = x;
      monoToStereo->input(0)[i] = mono->input(0)[i] = x;
      mono64->input64(0)[i] = static_cast<double>(x);
    }
    for (Vst3Instance* each : {instance.get(), monoToStereo.get(), mono.get(), mono64.get()})
      ASSERT_EQ(each->process(block), kResultOk);
    for (uint32_t i = 0; i < block; ++i) {
      const float left = instance->output(0)[i];
      const float right = instance->output(1)[i];
      ASSERT_EQ(monoToStereo->output(0)[i], left) << "block " << b << " frame " << i;
      ASSERT_EQ(monoToStereo->output(1)[i], right) << "block " << b << " frame " << i;
      const float mid = (left + right) * 0.5f;
      ASSERT_EQ(mono->output(0)[i], mid) << "block " << b << " frame " << i;
      ASSERT_EQ(mono64->output64(0)[i], static_cast<double>(mid)) << "block " << b << " frame " << i;
    }
  }
  EXPECT_NE(instance->output(0)[block - 1], 0.0f);
}

// 64-bit buffers: the float path's bits, converted; in place (the host's input buffers as
// output) too.
TEST_F(Vst3Rig, SixtyFourBitIsTheFloatPathConverted) {
  constexpr int32 block = 128;
  auto wide = another(*this);
  ASSERT_NE(wide, nullptr);
  for (Vst3Instance* each : {instance.get(), wide.get()})
    each->controller()->setParamNormalized(qor::amount, normalized(qor::amount, 85.0));
  ASSERT_TRUE(instance->start(48000.0, block));
  ASSERT_TRUE(wide->start(48000.0, block, kRealtime, SpeakerArr::kStereo, SpeakerArr::kStereo, kSample64));
  for (uint32_t b = 0; b < 10; ++b) {
    for (int c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < block; ++i) {
        const float x = bassSample(static_cast<uint32_t>(c), b * block + i);
        instance->input(c)[i] = x;
        wide->input64(c)[i] = static_cast<double>(x);
      }
    ASSERT_EQ(instance->process(block), kResultOk);
    ASSERT_EQ(wide->process(block), kResultOk);
    for (int c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < block; ++i)
        ASSERT_EQ(wide->output64(c)[i], static_cast<double>(instance->output(c)[i]))
            << "block " << b << " channel " << c << " frame " << i;
  }
  EXPECT_EQ(wide->outputSilence(), 0u);
}

// The tail is the CLAP face's; past it on silence the plug-in sleeps: every output zero
// and flagged, even over stale buffers, and it wakes at once on sound.
TEST_F(Vst3Rig, TailIsTheClapFacesAndSleepKeepsOutputsSilent) {
  ClapSide clap(module->modulePath());
  ASSERT_NE(clap.plugin, nullptr);
  ASSERT_TRUE(clap.plugin->activate(48000.0, 1, 512));
  const auto* tail = clap.plugin->extension<clap_plugin_tail>(CLAP_EXT_TAIL);
  ASSERT_NE(tail, nullptr);
  constexpr int32 block = 512;
  ASSERT_TRUE(instance->start(48000.0, block));
  const uint32 samples = instance->processor()->getTailSamples();
  EXPECT_EQ(samples, tail->get(clap.plugin->plugin()));
  EXPECT_GT(samples, 48000u);
  EXPECT_NE(samples, kInfiniteTail);

  const auto fill = [&](uint32_t from, bool sound) {
    for (int c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < block; ++i)
        instance->input(c)[i] = sound ? bassSample(static_cast<uint32_t>(c), from + i) : 0.0f;
  };
  for (uint32_t b = 0; b < 8; ++b) {
    fill(b * block, true);
    ASSERT_EQ(instance->process(block), kResultOk);
  }
  fill(0, false);
  const uint32_t silentBlocks = samples / block + 4;
  for (uint32_t b = 0; b < silentBlocks; ++b) ASSERT_EQ(instance->process(block), kResultOk);
  for (int b = 0; b < 3; ++b) {
    for (int c = 0; c < 2; ++c) std::fill(instance->output(c), instance->output(c) + block, 0.25f);
    ASSERT_EQ(instance->process(block), kResultOk);
    EXPECT_EQ(instance->outputSilence(), 3u);
    for (int c = 0; c < 2; ++c)
      EXPECT_TRUE(
          std::all_of(instance->output(c), instance->output(c) + block, [](float x) { return x == 0.0f; }));
  }
  fill(0, true);
  ASSERT_EQ(instance->process(block), kResultOk);
  EXPECT_EQ(instance->outputSilence(), 0u);
}

std::vector<ParameterInfo> parameterInfos(IEditController& controller) {
  std::vector<ParameterInfo> infos(static_cast<size_t>(controller.getParameterCount()));
  for (size_t i = 0; i < infos.size(); ++i) controller.getParameterInfo(static_cast<int32>(i), infos[i]);
  return infos;
}

// Bypass and program change are the VST3 face's alone: one of each, after the plug-in's
// parameters, and none of them in the CLAP face.
TEST_F(Vst3Rig, BypassAndProgramChangeAreTheFacesOwn) {
  ClapSide clap(module->modulePath());
  ASSERT_NE(clap.plugin, nullptr);
  const std::vector<ParameterInfo> infos = parameterInfos(controller());
  ASSERT_EQ(infos.size(), clap.plugin->paramCount() + 2);
  int bypasses = 0, programChanges = 0;
  for (const ParameterInfo& info : infos) {
    bypasses += (info.flags & ParameterInfo::kIsBypass) != 0;
    programChanges += (info.flags & ParameterInfo::kIsProgramChange) != 0;
  }
  EXPECT_EQ(bypasses, 1);
  EXPECT_EQ(programChanges, 1);
  const ParameterInfo& bypass = infos[infos.size() - 2];
  EXPECT_EQ(bypass.id, bypassId);
  EXPECT_EQ(bypass.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
  EXPECT_EQ(bypass.stepCount, 1);
  EXPECT_EQ(bypass.defaultNormalizedValue, 0.0);
  const ParameterInfo& program = infos.back();
  EXPECT_EQ(program.id, programId);
  EXPECT_EQ(program.flags, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList);
  EXPECT_GE(program.stepCount, static_cast<int32>(qor::dunloFactoryPresets().size()) - 1);
  for (uint32_t i = 0; i < clap.plugin->paramCount(); ++i) {
    const clap_id id = clap.plugin->paramInfo(i)->id;
    EXPECT_NE(id, bypassId);
    EXPECT_NE(id, programId);
  }
  String128 text{};
  ASSERT_EQ(controller().getParamStringByValue(bypassId, 1.0, text), kResultOk);
  EXPECT_EQ(utf8(text), "On");
  ParamValue value = 0.0;
  ASSERT_EQ(controller().getParamValueByString(bypassId, text, value), kResultOk);
  EXPECT_EQ(value, 1.0);
}

// Bypass: before the switch the plug-in's output, after it the input delayed by the
// latency (HQ on: 36 samples), between them a fade of about 20 ms with no jump larger
// than the signals' own; and back the same way. The latency stays.
TEST_F(Vst3Rig, BypassIsTheDelayedInputFadedBothWays) {
  constexpr int32 block = 256;
  constexpr uint32_t latency = 36;
  constexpr uint32_t fade = 960;  // 20 ms at 48 kHz
  auto wetOnly = another(*this);
  ASSERT_NE(wetOnly, nullptr);
  for (Vst3Instance* each : {instance.get(), wetOnly.get()}) {
    each->controller()->setParamNormalized(qor::hq, 1.0);
    each->controller()->setParamNormalized(qor::amount, normalized(qor::amount, 100.0));
    ASSERT_TRUE(each->start(48000.0, block));
  }
  ASSERT_EQ(instance->processor()->getLatencySamples(), latency);

  constexpr uint32_t blocks = 40;
  constexpr uint32_t onAt = 10 * block + 100;  // a point at frame 100 of block 10
  constexpr uint32_t offAt = 25 * block;       // set from the main thread before block 25
  std::vector<float> in, out, wet;
  for (uint32_t b = 0; b < blocks; ++b) {
    for (int c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < block; ++i)
        wetOnly->input(c)[i] = instance->input(c)[i] = bassSample(static_cast<uint32_t>(c), b * block + i);
    ParameterChanges changes;
    if (b == 10) changes.add(bypassId, 100, 1.0);
    if (b == 25) controller().setParamNormalized(bypassId, 0.0);
    ASSERT_EQ(instance->process(block, &changes), kResultOk);
    ASSERT_EQ(wetOnly->process(block), kResultOk);
    if (b == 20) {
      EXPECT_EQ(controller().getParamNormalized(bypassId), 1.0);
      EXPECT_EQ(instance->processor()->getLatencySamples(), latency);
    }
    for (uint32_t i = 0; i < block; ++i) {
      in.push_back(instance->input(0)[i]);
      out.push_back(instance->output(0)[i]);
      wet.push_back(wetOnly->output(0)[i]);
    }
  }
  const auto dry = [&](uint32_t n) { return n >= latency ? in[n - latency] : 0.0f; };
  float largestStep = 0.0f;
  for (uint32_t n = 1; n < out.size(); ++n)
    largestStep = std::max({largestStep, std::abs(wet[n] - wet[n - 1]), std::abs(dry(n) - dry(n - 1))});
  for (uint32_t n = 0; n < out.size(); ++n) {
    SCOPED_TRACE(n);
    if (n < onAt || n >= offAt + fade + 2) {
      ASSERT_EQ(out[n], wet[n]);
    } else if (n >= onAt + fade + 2 && n < offAt) {
      ASSERT_EQ(out[n], dry(n));
    } else {
      ASSERT_LE(std::abs(out[n] - out[n - 1]), 1.05f * largestStep + 1e-4f);
    }
  }
  // Half-way through each fade, half of each.
  for (uint32_t middle : {onAt + fade / 2, offAt + fade / 2}) {
    EXPECT_NEAR(out[middle], 0.5f * (wet[middle] + dry(middle)), 0.01f) << middle;
    EXPECT_GT(std::abs(wet[middle] - dry(middle)), 0.01f) << "the test needs a wet signal unlike the dry";
  }
}

// The component state keeps an engaged bypass in one more line, which the CLAP face's
// reader passes over; with bypass off the bytes are the CLAP face's.
TEST_F(Vst3Rig, BypassPersistsInTheComponentState) {
  const std::string off = *instance->saveState();
  controller().setParamNormalized(bypassId, 1.0);
  const std::string on = *instance->saveState();
  EXPECT_EQ(on, off + "vst3.bypass=1\n");

  EXPECT_EQ(instance->loadState(off), kResultOk);
  EXPECT_EQ(controller().getParamNormalized(bypassId), 0.0);
  EXPECT_EQ(instance->loadState(on), kResultOk);
  EXPECT_EQ(controller().getParamNormalized(bypassId), 1.0);
  MemoryStream pieces(off);
  pieces.piece = 7;
  EXPECT_EQ(instance->component()->setState(&pieces), kResultOk);
  EXPECT_EQ(controller().getParamNormalized(bypassId), 0.0);

  ClapSide clap(module->modulePath());
  ASSERT_NE(clap.plugin, nullptr);
  ASSERT_TRUE(clap.plugin->loadState(on));
  EXPECT_EQ(*clap.plugin->saveState(), off);

  // Reopened bypassed, it plays the input from the first sample, with no fade in.
  EXPECT_EQ(instance->loadState(on), kResultOk);
  ASSERT_TRUE(instance->start(48000.0, 64));
  ASSERT_EQ(instance->processor()->getLatencySamples(), 0u);
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < 64; ++i) instance->input(c)[i] = bassSample(static_cast<uint32_t>(c), i);
  ASSERT_EQ(instance->process(64), kResultOk);
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < 64; ++i)
      ASSERT_EQ(instance->output(c)[i], instance->input(c)[i]) << c << " " << i;
}

// ---------------- the program list, over a preset folder of the test's own

class Vst3Programs : public Vst3Rig {
protected:
  void SetUp() override {
    ::setenv("KIT_PRESETS", presets.path().string().c_str(), 1);
    {
      ClapSide clap(Vst3Module::moduleInBundle(kit::vst3test::vst3Path()));
      ASSERT_NE(clap.plugin, nullptr);
      folder = presets.path() / clap.plugin->descriptor()->id;
    }
    writePreset("Alpha", 77.0);
    writePreset("Zed", 33.0);
    Vst3Rig::SetUp();
    void* obj = nullptr;
    ASSERT_EQ(instance->component()->queryInterface(IUnitInfo::iid.bytes, &obj), kResultOk);
    units = static_cast<IUnitInfo*>(obj);
  }
  void TearDown() override {
    if (units) units->release();
    Vst3Rig::TearDown();
    ::unsetenv("KIT_PRESETS");
  }

  // A user preset with "amount" at the value, as the CLAP face saves its state.
  void writePreset(const std::string& name, double amount) {
    ClapSide clap(Vst3Module::moduleInBundle(kit::vst3test::vst3Path()));
    ASSERT_NE(clap.plugin, nullptr);
    kit::host::InputEvents events;
    kit::host::OutputEvents out;
    events.paramValue(0, qor::amount, amount);
    clap.plugin->flush(events, out);
    kit::test::writeFile(folder / (name + ".txt"), *clap.plugin->saveState());
  }

  std::vector<std::string> programNames() {
    ProgramListInfo list{};
    EXPECT_EQ(units->getProgramListInfo(0, list), kResultOk);
    std::vector<std::string> names;
    for (int32 i = 0; i < list.programCount; ++i) {
      String128 name{};
      EXPECT_EQ(units->getProgramName(list.id, i, name), kResultOk);
      names.push_back(utf8(name));
    }
    return names;
  }

  std::vector<std::string> libraryOrder(std::vector<std::string> users) {
    std::vector<std::string> names;
    for (const kit::FactoryPreset& preset : qor::dunloFactoryPresets()) names.emplace_back(preset.name);
    names.insert(names.end(), users.begin(), users.end());
    return names;
  }

  // The plug-in's main-thread timers (the context's run loop, or Windows' thread timers)
  // until the host heard of `changes` program-list changes, for at most 10 s of ticks.
  bool ticksUntil(size_t changes) {
    for (int tick = 0; tick < 400 && handler.programListChanges() < changes; ++tick) {
      context.runLoop.fireTimers();
      dispatchMessages(25);
    }
    return handler.programListChanges() == changes;
  }

  double programValue(const std::string& name) {
    const std::vector<std::string> names = programNames();
    const auto at = std::find(names.begin(), names.end(), name) - names.begin();
    return static_cast<double>(at) / static_cast<double>(names.size() - 1);
  }

  kit::test::TempFolder presets;
  std::filesystem::path folder;
  IUnitInfo* units = nullptr;
};

TEST_F(Vst3Programs, OneUnitWithTheLibrarysPresets) {
  EXPECT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, kRootUnitId);
  EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(units->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(unit.programListId, list.id);
  EXPECT_EQ(utf8(list.name), "Presets");
  EXPECT_EQ(programNames(), libraryOrder({"Alpha", "Zed"}));
  String128 name{};
  EXPECT_EQ(units->getProgramName(list.id, list.programCount, name), kInvalidArgument);
  EXPECT_EQ(units->getProgramName(list.id + 1, 0, name), kInvalidArgument);

  // A program's data is its preset's text.
  void* obj = nullptr;
  ASSERT_EQ(instance->component()->queryInterface(IProgramListData::iid.bytes, &obj), kResultOk);
  auto* data = static_cast<IProgramListData*>(obj);
  EXPECT_EQ(data->programDataSupported(list.id), kResultTrue);
  MemoryStream alpha;
  ASSERT_EQ(data->getProgramData(list.id, list.programCount - 2, &alpha), kResultOk);
  EXPECT_EQ(alpha.data.rfind("kit-state 1", 0), 0u);
  EXPECT_NE(alpha.data.find("amount=77"), std::string::npos);
  MemoryStream first;
  ASSERT_EQ(data->getProgramData(list.id, 0, &first), kResultOk);
  EXPECT_EQ(first.data, std::string(qor::dunloFactoryPresets()[0].stateText));
  data->release();
}

// Chosen from the host's main thread or by a point in process (loaded on the main thread
// then), a program loads its preset; setting the playing one back, as hosts do when they
// answer the restart, loads nothing again.
TEST_F(Vst3Programs, ChoosingAProgramLoadsItsPreset) {
  // Inactive, no timer runs: the restart goes out as the host's next call ends.
  ASSERT_EQ(controller().setParamNormalized(programId, programValue("Zed")), kResultOk);
  EXPECT_EQ(handler.restarts(kParamValuesChanged), 0u);
  EXPECT_NEAR(instance->plainValue(qor::amount), 33.0, 1e-9);
  EXPECT_EQ(handler.restarts(kParamValuesChanged), 1u);

  ASSERT_TRUE(instance->start(48000.0, 64));
  handler.calls.clear();
  ASSERT_EQ(controller().setParamNormalized(programId, programValue("Alpha")), kResultOk);
  EXPECT_EQ(handler.restarts(kParamValuesChanged), 0u)
      << "Ardour waits on itself when it comes from in there";
  for (int tick = 0; tick < 400 && handler.restarts(kParamValuesChanged) == 0; ++tick) {
    context.runLoop.fireTimers();  // the timer sends it
    dispatchMessages(25);
  }
  EXPECT_EQ(handler.restarts(kParamValuesChanged), 1u);
  EXPECT_NEAR(instance->plainValue(qor::amount), 77.0, 1e-9);
  EXPECT_EQ(controller().getParamNormalized(programId), programValue("Alpha"));
  EXPECT_EQ(handler.nested, 0u);

  controller().setParamNormalized(qor::amount, normalized(qor::amount, 10.0));
  ASSERT_EQ(controller().setParamNormalized(programId, programValue("Alpha")), kResultOk);
  EXPECT_NEAR(instance->plainValue(qor::amount), 10.0, 1e-9) << "the playing program is not loaded again";

  ParameterChanges changes;
  changes.add(programId, 0, programValue("Zed"));
  ASSERT_EQ(instance->process(64, &changes), kResultOk);
  EXPECT_NEAR(instance->plainValue(qor::amount), 10.0, 1e-9) << "not on the audio thread";
  controller().getParamNormalized(qor::mix);  // the next main-thread call loads it as it ends
  EXPECT_NEAR(instance->plainValue(qor::amount), 33.0, 1e-9);
  EXPECT_EQ(controller().getParamNormalized(programId), programValue("Zed"));
}

// A preset saved or deleted on disk reaches the host's list within about a second of the
// main-thread timer: the unit handler's program-list change and a titles restart, sent
// from the timer, not from inside a host call.
TEST_F(Vst3Programs, UserPresetsOnDiskUpdateTheList) {
  ASSERT_TRUE(instance->start(48000.0, 64));
  ASSERT_EQ(programNames(), libraryOrder({"Alpha", "Zed"}));
  handler.calls.clear();
  writePreset("Mid", 50.0);
  EXPECT_TRUE(ticksUntil(1));
  EXPECT_EQ(handler.restarts(kParamTitlesChanged), 1u);
  EXPECT_EQ(handler.nested, 0u);
  EXPECT_EQ(programNames(), libraryOrder({"Alpha", "Mid", "Zed"}));
  EXPECT_EQ(parameterInfos(controller()).back().stepCount, static_cast<int32>(programNames().size()) - 1);

  std::filesystem::remove(folder / "Alpha.txt");
  EXPECT_TRUE(ticksUntil(2));
  EXPECT_EQ(programNames(), libraryOrder({"Mid", "Zed"}));
  for (int tick = 0; tick < 25; ++tick) context.runLoop.fireTimers();
  EXPECT_EQ(handler.programListChanges(), 2u) << "nothing changed";
}

}  // namespace
