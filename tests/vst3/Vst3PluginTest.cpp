// The built plug-in as a VST3 host sees it: factory, the single-component object,
// parameters, processing and state, each against the CLAP face of the same module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "product/DunloParams.h"
#include "tests/vst3/Vst3Rig.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/MainLoop.h"
#include "tools/vst3host/ModuleInfo.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kit::vst3host;
using kit::vst3test::bassSample;
using kit::vst3test::ClapSide;
using kit::vst3test::utf8;
using kit::vst3test::Vst3Rig;

TEST(Vst3Module, FactoryDescribesOneAudioModuleClass) {
  std::string error;
  auto module = Vst3Module::load(kit::vst3test::vst3Path(), error);
  ASSERT_NE(module, nullptr) << error;
  IPluginFactory* factory = module->factory();
  PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Oskel");
  EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
  EXPECT_EQ(factory->countClasses(), 1);

  IPluginFactory3* factory3 = module->factoryAs<IPluginFactory3>();
  ASSERT_NE(factory3, nullptr);
  PClassInfo2 two{};
  ASSERT_EQ(factory3->getClassInfo2(0, &two), kResultOk);
  EXPECT_STREQ(two.category, "Audio Module Class");
  EXPECT_STREQ(two.name, "Dunlo");
  EXPECT_STREQ(two.subCategories, "Fx|Distortion|Stereo");
  EXPECT_STREQ(two.vendor, "Oskel");
  EXPECT_STREQ(two.version, "1.0.0");
  EXPECT_EQ(two.cardinality, 0x7FFFFFFF);
  EXPECT_EQ(two.classFlags, 0u);
  PClassInfoW wide{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_EQ(utf8(wide.name), "Dunlo");
  EXPECT_EQ(utf8(wide.vendor), "Oskel");
  EXPECT_EQ(std::memcmp(wide.cid, two.cid, 16), 0);
  EXPECT_EQ(factory3->getClassInfo2(1, &two), kInvalidArgument);
  factory3->release();

  // Unknown class or interface: no object.
  TUID otherClass{};
  void* obj = &info;
  EXPECT_EQ(factory->createInstance(otherClass, IComponent::iid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = &info;
  EXPECT_EQ(factory->createInstance(two.cid, IPlugView::iid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The bundle holds the very module file of the CLAP face, and a moduleinfo.json that
// says what its factory says.
TEST(Vst3Module, BundleHoldsTheClapModuleAndItsModuleInfo) {
  std::string error;
  auto module = Vst3Module::load(kit::vst3test::vst3Path(), error);
  ASSERT_NE(module, nullptr) << error;
  const std::filesystem::path bundle = kit::vst3test::vst3Path();
  EXPECT_EQ(module->modulePath(), Vst3Module::moduleInBundle(bundle.string()));
  const std::string clapModule = fileBytes(KIT_DUNLO_CLAP);
  ASSERT_FALSE(clapModule.empty());
  EXPECT_TRUE(fileBytes(module->modulePath()) == clapModule);

  const std::string info = fileBytes(bundle / "Contents" / "Resources" / "moduleinfo.json");
  EXPECT_EQ(info, moduleInfoJson(*module));
  // The class id projects store: its words, and this platform's bytes of them.
  PClassInfo c{};
  ASSERT_EQ(module->factory()->getClassInfo(0, &c), kResultOk);
  EXPECT_TRUE(Uid::make(0x6F7A2C41, 0x9D3E4B17, 0xA5C80E62, 0x3B1F9D04) == c.cid);
  for (const std::string& expected :
       {std::string("\"CID\": \"6F7A2C419D3E4B17A5C80E623B1F9D04\""), std::string("\"Name\": \"Dunlo\""),
        std::string("\"Vendor\": \"Oskel\""),
        std::string("\"Sub Categories\": [\"Fx\", \"Distortion\", \"Stereo\"]"),
        std::string("\"Category\": \"Audio Module Class\""), std::string("\"Unicode\": true")})
    EXPECT_NE(info.find(expected), std::string::npos) << expected;
}

TEST(Vst3Module, EntryCallsNest) {
  std::string error;
  auto module = Vst3Module::load(kit::vst3test::vst3Path(), error);  // entered once
  ASSERT_NE(module, nullptr) << error;
  EXPECT_TRUE(module->enter());
  EXPECT_TRUE(module->exit());
  EXPECT_TRUE(module->exit());   // the last exit
  EXPECT_FALSE(module->exit());  // one more than entered
  EXPECT_TRUE(module->enter());  // for the module's own exit
}

TEST_F(Vst3Rig, SingleComponentTraps) {
  // The controller is the component: the host finds it there, not by a class id.
  void* obj = nullptr;
  ASSERT_EQ(instance->component()->queryInterface(IEditController::iid.bytes, &obj), kResultOk);
  EXPECT_EQ(obj, instance->controller());
  static_cast<IEditController*>(obj)->release();
  ASSERT_EQ(instance->component()->queryInterface(IProcessContextRequirements::iid.bytes, &obj), kResultOk);
  EXPECT_EQ(static_cast<IProcessContextRequirements*>(obj)->getProcessContextRequirements(), 0x4CCu);
  static_cast<IProcessContextRequirements*>(obj)->release();
  // Interfaces it is not: no object, and no reference taken.
  for (const Uid* other : {&IPlugView::iid, &IPluginFactory::iid, &IComponentHandler::iid, &IBStream::iid,
                           &IParameterChanges::iid}) {
    obj = &context;
    EXPECT_EQ(instance->component()->queryInterface(other->bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
  }
  TUID controllerClass{};
  EXPECT_EQ(instance->component()->getControllerClassId(controllerClass), kNotImplemented);
  EXPECT_EQ(instance->component()->initialize(&context), kResultFalse);  // already initialised

  // setComponentState after setState reloads nothing: the controller's state is empty.
  controller().setParamNormalized(qor::amount, normalized(qor::amount, 80.0));
  const std::string saved = *instance->saveState();
  controller().setParamNormalized(qor::amount, normalized(qor::amount, 20.0));
  MemoryStream componentState(saved);
  EXPECT_EQ(controller().setComponentState(&componentState), kResultOk);
  EXPECT_NEAR(instance->plainValue(qor::amount), 20.0, 1e-9);
  MemoryStream controllerState;
  EXPECT_EQ(controller().getState(&controllerState), kResultOk);
  EXPECT_TRUE(controllerState.data.empty());
  EXPECT_EQ(instance->loadState(saved), kResultOk);
  EXPECT_NEAR(instance->plainValue(qor::amount), 80.0, 1e-9);
}

TEST_F(Vst3Rig, ParametersMatchTheClapFace) {
  ClapSide clap(module->modulePath());
  ASSERT_NE(clap.plugin, nullptr);
  // The plug-in's parameters first, then the face's own bypass and program change.
  const auto count = static_cast<int32>(clap.plugin->paramCount());
  EXPECT_EQ(count, 14);
  ASSERT_EQ(controller().getParameterCount(), count + 2);
  for (int32 i = 0; i < count; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(controller().getParameterInfo(i, info), kResultOk);
    const clap_param_info c = *clap.plugin->paramInfo(static_cast<uint32_t>(i));
    SCOPED_TRACE(c.name);
    EXPECT_EQ(info.id, c.id);
    EXPECT_EQ(utf8(info.title), c.name);
    EXPECT_EQ(info.units[0], u'\0');
    const bool stepped = c.flags & CLAP_PARAM_IS_STEPPED;
    EXPECT_EQ(info.stepCount, stepped ? static_cast<int32>(c.max_value - c.min_value) : 0);
    EXPECT_EQ((info.flags & ParameterInfo::kIsList) != 0, (c.flags & CLAP_PARAM_IS_ENUM) != 0);
    EXPECT_EQ((info.flags & ParameterInfo::kCanAutomate) != 0, (c.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0);
    EXPECT_EQ(info.flags & ParameterInfo::kIsBypass, 0);
    EXPECT_NEAR(controller().normalizedParamToPlain(info.id, info.defaultNormalizedValue), c.default_value,
                1e-9);
    // Value text is the CLAP face's, both ways.
    for (double n : {0.0, 0.3, 1.0}) {
      String128 text{};
      ASSERT_EQ(controller().getParamStringByValue(info.id, n, text), kResultOk);
      const double plain = controller().normalizedParamToPlain(info.id, n);
      EXPECT_EQ(utf8(text), *clap.plugin->valueText(info.id, plain));
      ParamValue back = -1.0;
      ASSERT_EQ(controller().getParamValueByString(info.id, text, back), kResultOk) << utf8(text);
      EXPECT_NEAR(back,
                  controller().plainParamToNormalized(info.id, *clap.plugin->textValue(info.id, utf8(text))),
                  1e-12);
    }
  }
  // "frequency" is logarithmic over 40..200 Hz.
  EXPECT_NEAR(controller().normalizedParamToPlain(qor::frequency, 0.5), 40.0 * std::sqrt(5.0), 1e-9);
}

TEST_F(Vst3Rig, RefusedParameterCallsStoreNothing) {
  const double before = controller().getParamNormalized(qor::amount);
  char16_t garbage[] = u"loud";
  String128 text{};
  ParamValue out = 0.25;
  const struct {
    const char* name;
    tresult result;
  } cases[] = {
      {"unknown id to text", controller().getParamStringByValue(99, 0.5, text)},
      {"NaN to text", controller().getParamStringByValue(qor::amount, std::nan(""), text)},
      {"unknown id from text", controller().getParamValueByString(99, garbage, out)},
      {"unparsable text", controller().getParamValueByString(qor::amount, garbage, out)},
      {"set unknown id", controller().setParamNormalized(99, 0.5)},
      {"set NaN", controller().setParamNormalized(qor::amount, std::nan(""))},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, kResultFalse) << c.name;
  EXPECT_EQ(out, 0.25);
  EXPECT_EQ(controller().getParamNormalized(qor::amount), before);
}

// Renders 64 frames with "amount" moving to 90 % at frame 5: as a VST3 point and as a
// CLAP event. The two faces give the same samples.
TEST_F(Vst3Rig, PointAtFiveEqualsClapEventAtFive) {
  ClapSide clap(module->modulePath());
  ASSERT_NE(clap.plugin, nullptr);
  ASSERT_TRUE(instance->start(48000.0, 64));
  ASSERT_TRUE(clap.plugin->activate(48000.0, 1, 64));
  ASSERT_TRUE(clap.plugin->startProcessing());

  auto buffers = kit::host::AudioBuffers::stereo(64);
  buffers.fillInputs(bassSample);
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < 64; ++i) instance->input(c)[i] = bassSample(static_cast<uint32_t>(c), i);

  for (int block = 0; block < 3; ++block) {
    kit::host::InputEvents events;
    kit::host::OutputEvents out;
    ParameterChanges changes;
    if (block == 1) {
      events.paramValue(5, qor::amount, 90.0);
      changes.add(qor::amount, 5, normalized(qor::amount, 90.0));
    }
    buffers.clearOutputs();
    clap.plugin->process(buffers, 64, events, out);
    ASSERT_EQ(instance->process(64, &changes), kResultOk);
    for (int c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(instance->output(c)[i], buffers.output(0, static_cast<uint32_t>(c))[i])
            << "block " << block << " channel " << c << " frame " << i;
  }
  EXPECT_NEAR(instance->plainValue(qor::amount), 90.0, 1e-9);
}

TEST_F(Vst3Rig, PointsPastTheBlockOrTheArrayKeepTheLastValue) {
  ASSERT_TRUE(instance->start(48000.0, 64));
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < 64; ++i) instance->input(c)[i] = bassSample(static_cast<uint32_t>(c), i);

  // A point past the end of the block applies after it.
  ParameterChanges late;
  late.add(qor::mix, 100, normalized(qor::mix, 40.0));
  ASSERT_EQ(instance->process(64, &late), kResultOk);
  EXPECT_NEAR(instance->plainValue(qor::mix), 40.0, 1e-9);

  // More points than the plug-in holds: each parameter still ends on its last point.
  ParameterChanges many;
  for (int32 i = 0; i < 3000; ++i) many.add(qor::amount, i % 64, (i % 10) / 10.0);
  many.add(qor::amount, 63, normalized(qor::amount, 33.0));
  many.add(qor::tone, 10, normalized(qor::tone, 2.0));
  ASSERT_EQ(instance->process(64, &many), kResultOk);
  EXPECT_NEAR(instance->plainValue(qor::amount), 33.0, 1e-9);
  EXPECT_NEAR(instance->plainValue(qor::tone), 2.0, 1e-9);
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < 64; ++i) ASSERT_TRUE(std::isfinite(instance->output(c)[i]));
}

TEST_F(Vst3Rig, StateBytesCrossBetweenClapAndVst3) {
  ClapSide clap(module->modulePath());
  ASSERT_NE(clap.plugin, nullptr);
  // CLAP save, VST3 load, VST3 save: the same bytes.
  kit::host::InputEvents events;
  kit::host::OutputEvents out;
  events.paramValue(0, qor::frequency, 123.0);
  events.paramValue(0, qor::hq, 1.0);
  clap.plugin->flush(events, out);
  const std::string clapBytes = *clap.plugin->saveState();
  EXPECT_EQ(clapBytes.rfind("kit-state 1", 0), 0u);
  handler.calls.clear();
  ASSERT_EQ(instance->loadState(clapBytes), kResultOk);
  EXPECT_EQ(handler.restarts(kParamValuesChanged), 1u);
  EXPECT_NEAR(instance->plainValue(qor::frequency), 123.0, 1e-9);
  EXPECT_EQ(*instance->saveState(), clapBytes);

  // And back: VST3 save, CLAP load, CLAP save.
  controller().setParamNormalized(qor::sub, normalized(qor::sub, -6.0));
  const std::string vst3Bytes = *instance->saveState();
  ASSERT_TRUE(clap.plugin->loadState(vst3Bytes));
  EXPECT_EQ(*clap.plugin->saveState(), vst3Bytes);
}

TEST_F(Vst3Rig, StateStreams) {
  controller().setParamNormalized(qor::amount, normalized(qor::amount, 70.0));
  const std::string saved = *instance->saveState();
  controller().setParamNormalized(qor::amount, normalized(qor::amount, 10.0));

  // A stream that fails part-way changes nothing.
  MemoryStream failing(saved);
  failing.failAfter = 10;
  EXPECT_EQ(instance->component()->setState(&failing), kResultFalse);
  EXPECT_NEAR(instance->plainValue(qor::amount), 10.0, 1e-9);
  // A stream that gives 3 bytes a read loads like a whole read.
  MemoryStream pieces(saved);
  pieces.piece = 3;
  EXPECT_EQ(instance->component()->setState(&pieces), kResultOk);
  EXPECT_NEAR(instance->plainValue(qor::amount), 70.0, 1e-9);
  // A stream that takes 5 bytes a write saves the same bytes; one that fails, fails.
  MemoryStream smallWrites;
  smallWrites.piece = 5;
  EXPECT_EQ(instance->component()->getState(&smallWrites), kResultOk);
  EXPECT_EQ(smallWrites.data, saved);
  MemoryStream brokenWrites;
  brokenWrites.failAfter = 4;
  EXPECT_EQ(instance->component()->getState(&brokenWrites), kResultFalse);
  // Random bytes are refused.
  EXPECT_EQ(instance->loadState(std::string(1000, '\x7f')), kResultFalse);
}

// A state text with "hq" on, as the CLAP face of the same module saves it.
std::string hqOnState(const std::string& modulePath) {
  ClapSide clap(modulePath);
  if (!clap.plugin) return {};
  kit::host::InputEvents events;
  kit::host::OutputEvents out;
  events.paramValue(0, qor::hq, 1.0);
  clap.plugin->flush(events, out);
  return clap.plugin->saveState().value_or(std::string());
}

// The plug-in's main-thread timers: the context's run loop, or Windows' thread timers.
void mainThreadTimers(HostContext& context) {
  context.runLoop.fireTimers();
  dispatchMessages(200);
}

// Ardour reopening a session saved with HQ on: setState on the active instance; inside
// restartComponent the host reads every value, sets it back, asks for the latency and
// activates again. One restart carries both changes and none comes from inside it.
TEST_F(Vst3Rig, StateWithHqOnRestartsOnceAsArdourAnswers) {
  const std::string state = hqOnState(module->modulePath());
  ASSERT_FALSE(state.empty());
  handler.reactivate = [this] { instance->reactivate(); };
  ASSERT_TRUE(instance->start(48000.0, 64));
  handler.calls.clear();
  ASSERT_EQ(instance->loadState(state), kResultOk);
  const std::vector<HandlerCall> once = {
      {HandlerCall::restart, static_cast<uint32>(kParamValuesChanged | kLatencyChanged), 0.0}};
  EXPECT_EQ(handler.calls, once);
  EXPECT_EQ(handler.nested, 0u);
  EXPECT_EQ(handler.latencies, (std::vector<uint32>{36, 36}));  // before and after activating again
  EXPECT_EQ(instance->processor()->getLatencySamples(), 36u);
  EXPECT_EQ(instance->plainValue(qor::hq), 1.0);
  // Answered: nothing more follows.
  instance->process(64);
  mainThreadTimers(context);
  EXPECT_EQ(handler.calls, once);

  // Switching it off and on from the host's main thread: one restart each, with the new
  // latency inside it.
  handler.latencies.clear();
  controller().setParamNormalized(qor::hq, 0.0);
  controller().setParamNormalized(qor::hq, 1.0);
  EXPECT_EQ(handler.restarts(kLatencyChanged), 3u);
  EXPECT_EQ(handler.latencies, (std::vector<uint32>{0, 0, 36, 36}));
}

// A host that activates again only later asks for the latency before setActive(true),
// inside restartComponent(kLatencyChanged) and after setActive(false): each time it gets
// the latency the instance will have, and it is told once per activation.
TEST_F(Vst3Rig, LatencyIsTheOneTheInstanceWillHave) {
  IAudioProcessor& processor = *instance->processor();
  EXPECT_EQ(processor.getLatencySamples(), 0u);
  ASSERT_EQ(instance->loadState(hqOnState(module->modulePath())), kResultOk);
  EXPECT_EQ(processor.getLatencySamples(), 36u);  // inactive: the state's
  EXPECT_EQ(handler.restarts(kLatencyChanged), 0u);
  ASSERT_TRUE(instance->start(48000.0, 64));
  EXPECT_EQ(processor.getLatencySamples(), 36u);

  // Off by automation: the running activation keeps 36 until the host is told.
  handler.calls.clear();
  ParameterChanges off;
  off.add(qor::hq, 0, 0.0);
  instance->process(64, &off);
  EXPECT_EQ(processor.getLatencySamples(), 36u);
  mainThreadTimers(context);
  EXPECT_EQ(handler.restarts(kLatencyChanged), 1u);
  EXPECT_EQ(handler.latencies, (std::vector<uint32>{0}));  // inside restartComponent
  EXPECT_EQ(processor.getLatencySamples(), 0u);            // announced, not yet active again
  controller().setParamNormalized(qor::hq, 1.0);
  instance->process(64);
  mainThreadTimers(context);
  EXPECT_EQ(handler.restarts(kLatencyChanged), 1u);  // once per activation
  EXPECT_EQ(processor.getLatencySamples(), 36u);
  instance->stop();
  EXPECT_EQ(processor.getLatencySamples(), 36u);  // after setActive(false)
  controller().setParamNormalized(qor::hq, 0.0);
  EXPECT_EQ(processor.getLatencySamples(), 0u);
  EXPECT_EQ(handler.restarts(kLatencyChanged), 1u);  // inactive: nothing to restart
  ASSERT_TRUE(instance->start(48000.0, 64));
  EXPECT_EQ(processor.getLatencySamples(), 0u);
}

// In HQ Clip Guard adds its true-peak stage's delay: switched by automation, each change
// reaches the host in one restart that carries the latency the instance will have.
TEST_F(Vst3Rig, ClipGuardInHqChangesTheLatencyThroughARestart) {
  handler.reactivate = [this] { instance->reactivate(); };
  ASSERT_EQ(instance->loadState(hqOnState(module->modulePath())), kResultOk);
  ASSERT_TRUE(instance->start(48000.0, 64));
  IAudioProcessor& processor = *instance->processor();
  EXPECT_EQ(processor.getLatencySamples(), 36u);
  for (double guard : {1.0, 0.0}) {
    SCOPED_TRACE(guard);
    handler.calls.clear();
    handler.latencies.clear();
    ParameterChanges toggle;
    toggle.add(qor::clipGuard, 0, guard);
    instance->process(64, &toggle);
    instance->process(64);
    mainThreadTimers(context);
    EXPECT_EQ(handler.restarts(kLatencyChanged), 1u);
    const uint32 latency = guard > 0.5 ? 61 : 36;
    EXPECT_EQ(handler.latencies, (std::vector<uint32>{latency, latency}));
    EXPECT_EQ(processor.getLatencySamples(), latency);
  }
}

// No run loop on the host context and no editor: an "hq" change by automation reaches the
// host with the next main-thread call it makes into the plug-in, once that call returns.
TEST_F(Vst3Rig, AutomatedHqReachesAHostWithoutRunLoop) {
  context.offerRunLoop = false;
  handler.reactivate = [this] { instance->reactivate(); };
  ASSERT_TRUE(instance->start(48000.0, 64));
  EXPECT_EQ(context.runLoop.timerCount(), 0u);
  String128 text{};
  MemoryStream saved;
  const struct {
    const char* name;
    std::function<void()> call;
  } calls[] = {
      {"getParamNormalized", [&] { controller().getParamNormalized(qor::mix); }},
      {"getParamStringByValue", [&] { controller().getParamStringByValue(qor::mix, 0.5, text); }},
      {"setParamNormalized", [&] { controller().setParamNormalized(qor::mix, 0.5); }},
      {"getState", [&] { instance->component()->getState(&saved); }},
      {"setActive", [&] { instance->component()->setActive(true); }},
  };
  double hq = 0.0;
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    hq = 1.0 - hq;
    handler.calls.clear();
    handler.latencies.clear();
    ParameterChanges toggle;
    toggle.add(qor::hq, 10, hq);
    instance->process(64, &toggle);
    instance->process(64);
    EXPECT_EQ(handler.restarts(kLatencyChanged), 0u);
    c.call();
    EXPECT_EQ(handler.restarts(kLatencyChanged), 1u);
    const uint32 latency = hq > 0.5 ? 36 : 0;
    EXPECT_EQ(handler.latencies, (std::vector<uint32>{latency, latency}));
    EXPECT_EQ(instance->processor()->getLatencySamples(), latency);
  }
}

// NaN and infinite points from the host change nothing (NaN used to read as the minimum:
// Mix 0 %, a dry output); a finite point after one still applies.
TEST_F(Vst3Rig, NonFinitePointsAreIgnored) {
  ASSERT_TRUE(instance->start(48000.0, 64));
  const ParamID ids[] = {qor::mix, qor::sub, qor::amount, qor::frequency};
  for (ParamID id : ids) controller().setParamNormalized(id, 0.4);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double value;
  } points[] = {{"NaN", nan}, {"negative NaN", -nan}, {"+inf", inf}, {"-inf", -inf}};
  for (const auto& p : points)
    for (ParamID id : ids) {
      const double before = instance->plainValue(id);
      ParameterChanges changes;
      changes.add(id, 3, p.value);
      ASSERT_EQ(instance->process(64, &changes), kResultOk);
      EXPECT_EQ(instance->plainValue(id), before) << p.name << " on " << id;
    }
  ParameterChanges then;
  then.add(qor::amount, 0, nan);
  then.add(qor::amount, 20, normalized(qor::amount, 70.0));
  ASSERT_EQ(instance->process(64, &then), kResultOk);
  EXPECT_NEAR(instance->plainValue(qor::amount), 70.0, 1e-9);
}

// The output's silence flags: set for a channel whose block is exactly zero, clear for
// one that holds anything else, whatever the host passed in.
TEST_F(Vst3Rig, SilenceFlagsMarkExactlyZeroOutputs) {
  ASSERT_TRUE(instance->start(48000.0, 64));
  const auto flagsOfOutput = [this] {
    uint64 flags = 0;
    for (int c = 0; c < 2; ++c)
      if (std::all_of(instance->output(c), instance->output(c) + 64, [](float x) { return x == 0.0f; }))
        flags |= uint64{1} << c;
    return flags;
  };
  ASSERT_EQ(instance->process(64), kResultOk);  // silence in
  EXPECT_EQ(instance->outputSilence(), 3u);
  EXPECT_EQ(flagsOfOutput(), 3u);
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < 64; ++i) instance->input(c)[i] = bassSample(static_cast<uint32_t>(c), i);
  ASSERT_EQ(instance->process(64), kResultOk);
  EXPECT_EQ(instance->outputSilence(), 0u);
  // Sound stops: the tail rings out, then the flags come back.
  std::fill(instance->input(0), instance->input(0) + 64, 0.0f);
  std::fill(instance->input(1), instance->input(1) + 64, 0.0f);
  bool silentAgain = false;
  for (int block = 0; block < 20000 && !silentAgain; ++block) {
    ASSERT_EQ(instance->process(64), kResultOk);
    ASSERT_EQ(instance->outputSilence(), flagsOfOutput()) << "block " << block;
    silentAgain = instance->outputSilence() == 3u;
  }
  EXPECT_TRUE(silentAgain);
}

// setupProcessing refuses the rates the plug-in cannot run at (the CLAP face's activate
// refuses the same), setActive then too, and the instance starts afterwards at one it
// can.
TEST_F(Vst3Rig, SetupProcessingRefusesRatesThePluginCannotRunAt) {
  for (double rate : {0.0, 999.0, 1536001.0, 4000000.0}) {
    ProcessSetup setup{kRealtime, kSample32, 64, rate};
    EXPECT_NE(instance->processor()->setupProcessing(setup), kResultOk) << rate;
  }
  EXPECT_NE(instance->component()->setActive(true), kResultOk);  // a host that goes on regardless
  for (double rate : {1000.0, 1234567.8, 1536000.0}) {
    ProcessSetup setup{kRealtime, kSample32, 64, rate};
    EXPECT_EQ(instance->processor()->setupProcessing(setup), kResultOk) << rate;
  }
  ASSERT_TRUE(instance->start(1536000.0, 64));
  EXPECT_EQ(instance->process(64), kResultOk);
}

TEST_F(Vst3Rig, NullPointersFromTheHost) {
  IComponent& component = *instance->component();
  IAudioProcessor& processor = *instance->processor();
  TChar* noText = nullptr;
  ParamValue value = 0.0;
  void* obj = nullptr;
  const struct {
    const char* name;
    tresult result;
  } cases[] = {
      {"queryInterface", component.queryInterface(IComponent::iid.bytes, nullptr)},
      {"queryInterface iid", component.queryInterface(nullptr, &obj)},
      {"setState", component.setState(nullptr)},
      {"getState", component.getState(nullptr)},
      {"controller setState", controller().setState(nullptr)},
      {"setComponentState", controller().setComponentState(nullptr)},
      {"getParamStringByValue", controller().getParamStringByValue(qor::amount, 0.5, nullptr)},
      {"getParamValueByString", controller().getParamValueByString(qor::amount, noText, value)},
      {"setBusArrangements", processor.setBusArrangements(nullptr, 1, nullptr, 1)},
      {"getFactoryInfo", module->factory()->getFactoryInfo(nullptr)},
      {"getClassInfo", module->factory()->getClassInfo(0, nullptr)},
      {"createInstance", module->factory()->createInstance(nullptr, IComponent::iid.bytes, nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, kInvalidArgument) << c.name;
  EXPECT_EQ(controller().createView(nullptr), nullptr);
  EXPECT_EQ(controller().createView("other"), nullptr);
  // A process call with no buses or changes passes nothing and fails nothing.
  ASSERT_TRUE(instance->start(48000.0, 64));
  ProcessData empty{};
  empty.symbolicSampleSize = kSample32;
  EXPECT_EQ(processor.process(empty), kResultOk);
}

}  // namespace
