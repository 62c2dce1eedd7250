// The params extension and the editor's parameter operations of kit::Plugin, through
// the CLAP record of the recording test product.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "tests/plugin/NoEditorFactory.h"
#include "tests/plugin/RecordingProduct.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/ParamMirror.h"

namespace {

using kit::host::HostExtension;
using kit::host::InputEvents;
using kit::host::OutputEvents;
using test::RecordingProduct;

struct Params : ::testing::Test {
  kit::host::Host host;
  RecordingProduct* product = new RecordingProduct(host.clapHost());
  const clap_plugin* plugin = product->clapPlugin();
  const clap_plugin_params* params =
      static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
  OutputEvents out;

  Params() { host.mirror().watch(plugin); }  // strict: every text rescan is checked
  ~Params() override {
    host.mirror().forget(plugin);
    plugin->destroy(plugin);
  }
  // The host's flush; what the plug-in sends reaches `out` and the host's mirror.
  void flush() {
    kit::host::MirroredOutput mirrored(host.mirror(), out.list());
    params->flush(plugin, InputEvents().list(), mirrored.list());
  }
  // The host's main loop, later: on_main_thread when the plug-in asked for it.
  void mainLoop() {
    if (host.takeCallbackRequest()) plugin->on_main_thread(plugin);
  }
};

TEST_F(Params, InfoFlagsAndBounds) {
  EXPECT_EQ(params->count(plugin), 4u);
  struct Case {
    uint32_t index;
    uint32_t flags;
  } cases[] = {
      {test::gain, CLAP_PARAM_IS_AUTOMATABLE},
      {test::toggle, CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED},
      {test::mode, CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM},
      {test::secret, CLAP_PARAM_IS_HIDDEN},
  };
  for (const Case& c : cases) {
    clap_param_info info;
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_TRUE(params->get_info(plugin, c.index, &info));
    EXPECT_EQ(info.id, c.index);
    EXPECT_EQ(info.flags, c.flags) << c.index;
    EXPECT_EQ(info.cookie, nullptr);
    EXPECT_STREQ(info.module, "");
    // At most 255 bytes, cut before a character that does not fit whole.
    const std::string_view name = test::testParams[c.index].name;
    EXPECT_EQ(std::string(info.name), name.substr(0, name.size() > 255 ? 254 : name.size()));
    EXPECT_EQ(info.default_value, test::testParams[c.index].def);
  }
  clap_param_info info{};
  EXPECT_FALSE(params->get_info(plugin, 4, &info));
  EXPECT_FALSE(params->get_info(plugin, 0, nullptr));
}

TEST_F(Params, ValuesAndTextsRefuseWhatTheyCannotAnswer) {
  double value = -1;
  EXPECT_FALSE(params->get_value(plugin, 42, &value));
  EXPECT_FALSE(params->get_value(plugin, test::gain, nullptr));
  ASSERT_TRUE(params->get_value(plugin, test::gain, &value));
  EXPECT_EQ(value, 0.25);

  char buffer[8];
  EXPECT_FALSE(params->value_to_text(plugin, test::mode, 1, buffer, 0));
  EXPECT_FALSE(params->value_to_text(plugin, test::mode, 1, nullptr, 8));
  EXPECT_FALSE(params->value_to_text(plugin, 42, 1, buffer, 8));
  EXPECT_FALSE(params->value_to_text(plugin, test::gain, std::nan(""), buffer, 8));
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_TRUE(params->value_to_text(plugin, test::mode, 1, buffer, 1));
  EXPECT_STREQ(buffer, "");
  ASSERT_TRUE(params->value_to_text(plugin, test::mode, 2, buffer, 3));
  EXPECT_STREQ(buffer, "Fo");  // cut, terminated
  ASSERT_TRUE(params->value_to_text(plugin, test::mode, 2, buffer, 8));
  EXPECT_STREQ(buffer, "Fold");

  value = -1;
  EXPECT_FALSE(params->text_to_value(plugin, 42, "1", &value));
  EXPECT_FALSE(params->text_to_value(plugin, test::gain, "loud", &value));
  EXPECT_FALSE(params->text_to_value(plugin, test::gain, nullptr, &value));
  EXPECT_FALSE(params->text_to_value(plugin, test::gain, "1", nullptr));
  EXPECT_EQ(value, -1);
  ASSERT_TRUE(params->text_to_value(plugin, test::mode, "hard", &value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(product->paramValue(test::mode), 0.0);  // read, not applied
}

TEST_F(Params, FlushAppliesValuesInOrderAndSkipsUnknownIds) {
  InputEvents in;
  in.paramValue(0, test::gain, 0.5);
  in.paramValue(0, 77, 0.5);
  in.paramValue(0, test::gain, 0.75);
  in.paramValue(0, test::toggle, 0.6);
  product->setParam(test::mode, 1);
  params->flush(plugin, in.list(), out.list());
  EXPECT_EQ(product->paramValue(test::gain), 0.75);
  EXPECT_EQ(product->paramValue(test::toggle), 1.0);
  EXPECT_EQ(out.size(), 1u);  // the editor's change; host changes are not echoed
  params->flush(plugin, nullptr, nullptr);
  params->flush(nullptr, nullptr, nullptr);
}

TEST_F(Params, EditorSetsQueueAndAskTheHost) {
  product->setParam(test::toggle, 0.7);
  EXPECT_EQ(product->paramValue(test::toggle), 1.0);
  product->setParam(test::gain, 1.5);
  EXPECT_EQ(product->paramValue(test::gain), 1.0);
  EXPECT_EQ(host.count("params.request_flush"), 2u);
  product->setParam(test::gain, std::nan(""));
  product->setParam(99, 1);
  product->beginGesture(99);
  product->endGesture(99);
  EXPECT_EQ(host.count("params.request_flush"), 2u);
  flush();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out.as<clap_event_param_value>(0)->value, 1.0);
  EXPECT_EQ(out.as<clap_event_param_value>(1)->value, 1.0);
}

// A value's text depends on its parameter and value alone: an editor change, stepped or
// not, asks the host to flush and for nothing else, neither on the main loop nor on the
// timer. A text rescan would make a host read every value, and a host that has not yet
// read the drained event on its main thread aborts.
TEST_F(Params, AnEditorChangeAsksForNoRescanAndNoCallback) {
  const kit::test::NoEditorFactory installed;  // the timer extension comes with an editor factory
  const auto* timer =
      static_cast<const clap_plugin_timer_support*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
  ASSERT_NE(timer, nullptr);
  for (const clap_id id : {test::toggle, test::mode, test::gain}) {
    product->beginGesture(id);
    product->setParam(id, 1);
    product->endGesture(id);
    flush();
    mainLoop();
    timer->on_timer(plugin, 0);
    timer->on_timer(plugin, 0);
  }
  EXPECT_EQ(out.size(), 9u);
  EXPECT_EQ(host.count("params.rescan"), 0u);
  EXPECT_EQ(host.count("host.request_callback"), 0u);
  EXPECT_EQ(host.mirror().readOutputs(), 3u);
  EXPECT_EQ(host.mirror().rescan(CLAP_PARAM_RESCAN_TEXT), std::vector<std::string>{}) << "the host has them";
}

TEST_F(Params, TextEntryIsOneGesture) {
  EXPECT_FALSE(product->setParamFromText(test::gain, "much"));
  EXPECT_FALSE(product->setParamFromText(99, "1"));
  EXPECT_EQ(host.count("params.request_flush"), 0u);
  EXPECT_TRUE(product->setParamFromText(test::mode, "Fold"));
  EXPECT_EQ(product->paramValue(test::mode), 2.0);
  EXPECT_EQ(product->changeDepth, 0u);  // its change bracket is closed
  flush();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out.header(0).type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(out.header(1).type, CLAP_EVENT_PARAM_VALUE);
  EXPECT_EQ(out.header(2).type, CLAP_EVENT_PARAM_GESTURE_END);
  mainLoop();
  EXPECT_EQ(host.count("params.rescan"), 0u);
}

// Hosts that flush from inside request_flush.
TEST_F(Params, ReentrantHostsSeeCompleteEvents) {
  host.onRequestFlush = [&] { flush(); };
  product->beginGesture(test::toggle);
  product->setParam(test::toggle, 1);
  product->endGesture(test::toggle);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out.header(0).type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(out.as<clap_event_param_value>(1)->value, 1.0);
  EXPECT_EQ(out.header(2).type, CLAP_EVENT_PARAM_GESTURE_END);
}

// The test host's own rule: at a rescan without the values flag every value must be the
// one the host last sent, read at the last values rescan, or read from the plug-in's
// events on its main thread; not one that the plug-in sent but the host has not read yet.
TEST_F(Params, TheStrictHostCatchesAValueNoEventToldItOf) {
  std::vector<std::string> violations;
  host.onStrictViolation = [&](const std::string& v) { violations.push_back(v); };
  const auto* hostParams =
      static_cast<const clap_host_params*>(host.clapHost()->get_extension(host.clapHost(), CLAP_EXT_PARAMS));
  const auto rescan = [&](uint32_t flags) {
    violations.clear();
    hostParams->rescan(host.clapHost(), flags);
    return violations.size();
  };
  product->set(test::mode, 2);  // behind the host's back
  EXPECT_EQ(rescan(CLAP_PARAM_RESCAN_TEXT), 1u);
  EXPECT_EQ(violations.front().rfind("a parameter's value did change but the flag CLAP_PARAM_RESCAN_VALUES "
                                     "was not specified; id: 2, name: Mode (",
                                     0),
            0u)
      << violations.front();
  EXPECT_NE(violations.front().find("the plug-in reads 2, the host knows 0"), std::string::npos);
  EXPECT_EQ(rescan(CLAP_PARAM_RESCAN_INFO), 1u);
  EXPECT_EQ(rescan(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT), 0u) << "a values rescan reads them";
  EXPECT_EQ(rescan(CLAP_PARAM_RESCAN_TEXT), 0u);

  InputEvents in;
  in.paramValue(0, test::gain, 0.5);
  kit::host::MirroredOutput mirrored(host.mirror(), out.list());
  params->flush(plugin, in.list(), mirrored.list());
  EXPECT_EQ(rescan(CLAP_PARAM_RESCAN_TEXT), 1u) << "the flush the host did not note";
  host.mirror().noteInput(in.list());
  product->setParam(test::toggle, 1);
  flush();  // the plug-in's event, which the host reads on its main thread later
  EXPECT_EQ(rescan(CLAP_PARAM_RESCAN_TEXT), 1u) << "sent, but not read yet";
  EXPECT_EQ(host.mirror().unreadOutputs(), 1u);
  EXPECT_EQ(host.mirror().readOutputs(), 1u);
  EXPECT_EQ(rescan(CLAP_PARAM_RESCAN_TEXT), 0u);

  // While the host reads the values back in its rescan, the plug-in may not ask again.
  bool again = true;
  host.onRescan = [&](uint32_t) {
    if (std::exchange(again, false)) hostParams->rescan(host.clapHost(), CLAP_PARAM_RESCAN_VALUES);
  };
  EXPECT_EQ(rescan(CLAP_PARAM_RESCAN_VALUES), 1u);
  EXPECT_NE(violations.front().find("from inside the host's clap_host_params.rescan"), std::string::npos)
      << violations.front();
  host.onRescan = nullptr;
  std::thread([&] { hostParams->rescan(host.clapHost(), CLAP_PARAM_RESCAN_VALUES); }).join();
  EXPECT_EQ(violations.size(), 2u) << "off the main thread";

  // The plug-in's gestures and ids, checked at the push and reported at the host's idle.
  violations.clear();
  {
    kit::host::MirroredOutput events(host.mirror(), out.list());
    const auto push = [&](uint16_t type, clap_id id) {
      clap_event_param_gesture_t gesture{{sizeof gesture, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0}, id};
      events.list()->try_push(events.list(), &gesture.header);
    };
    push(CLAP_EVENT_PARAM_GESTURE_BEGIN, test::gain);
    push(CLAP_EVENT_PARAM_GESTURE_END, test::gain);
    push(CLAP_EVENT_PARAM_GESTURE_END, test::gain);
    push(CLAP_EVENT_PARAM_GESTURE_BEGIN, test::mode);
    push(CLAP_EVENT_PARAM_GESTURE_BEGIN, test::mode);
    push(CLAP_EVENT_PARAM_GESTURE_BEGIN, 77);
  }
  EXPECT_EQ(violations.size(), 0u) << "not before the host reads its queue";
  host.mirror().readOutputs();
  EXPECT_EQ(violations, (std::vector<std::string>{
                            "The plugin sent END_ADJUST without a preceding BEGIN_ADJUST",
                            "The plugin sent BEGIN_ADJUST twice",
                            "Plugin produced a CLAP_EVENT_PARAM_SET with an unknown param_id: 77",
                        }));
}

TEST_F(Params, AHostWithoutExtensionsIsNeverCalled) {
  host.offerNone();
  host.clearCalls();
  product->beginGesture(test::toggle);
  product->setParam(test::toggle, 1);
  product->endGesture(test::toggle);
  for (const auto& call : host.calls()) EXPECT_STREQ(call.name, "host.get_extension");
  flush();
  EXPECT_EQ(out.size(), 3u);  // still queued for the next drain
}

TEST_F(Params, RenderModes) {
  const auto* render = static_cast<const clap_plugin_render*>(plugin->get_extension(plugin, CLAP_EXT_RENDER));
  EXPECT_FALSE(render->has_hard_realtime_requirement(plugin));
  EXPECT_TRUE(render->set(plugin, CLAP_RENDER_REALTIME));
  EXPECT_TRUE(render->set(plugin, CLAP_RENDER_OFFLINE));
  EXPECT_FALSE(render->set(plugin, 2));
  EXPECT_FALSE(render->set(plugin, -1));
}

}  // namespace
