// The test host's record: each host extension records its calls with arguments and
// thread, can be switched off, and runs hooks inside the call.
#include "tools/host/Host.h"

#include <gtest/gtest.h>

#include <thread>

namespace kit::host {
namespace {

template <typename T>
const T* ext(const Host& host, const char* id) {
  const clap_host_t* h = host.clapHost();
  return static_cast<const T*>(h->get_extension(h, id));
}

TEST(HostRecord, EveryExtensionAnswersAndRecordsItsCalls) {
  Host host;
  const clap_host_t* h = host.clapHost();
  host.menuEntries = {"Host item"};

  ext<clap_host_params_t>(host, CLAP_EXT_PARAMS)->rescan(h, CLAP_PARAM_RESCAN_TEXT);
  ext<clap_host_params_t>(host, CLAP_EXT_PARAMS)->clear(h, 7, CLAP_PARAM_CLEAR_ALL);
  ext<clap_host_params_t>(host, CLAP_EXT_PARAMS)->request_flush(h);
  ext<clap_host_latency_t>(host, CLAP_EXT_LATENCY)->changed(h);
  EXPECT_TRUE(ext<clap_host_gui_t>(host, CLAP_EXT_GUI)->request_resize(h, 880, 600));
  clap_id timer = CLAP_INVALID_ID;
  EXPECT_TRUE(ext<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT)->register_timer(h, 16, &timer));
  EXPECT_EQ(host.timers().at(timer), 16u);
  EXPECT_TRUE(ext<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT)->unregister_timer(h, timer));
  EXPECT_FALSE(ext<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT)->unregister_timer(h, timer));
  EXPECT_TRUE(host.timers().empty());

  // Both context-menu ids reach the same record; populate adds the host's entries.
  const auto* menu = ext<clap_host_context_menu_t>(host, CLAP_EXT_CONTEXT_MENU_COMPAT);
  ASSERT_EQ(menu, ext<clap_host_context_menu_t>(host, CLAP_EXT_CONTEXT_MENU));
  struct Collected {
    std::vector<std::string> labels;
  } collected;
  clap_context_menu_builder_t builder{
      &collected,
      [](const clap_context_menu_builder_t* b, clap_context_menu_item_kind_t kind, const void* data) {
        if (kind != CLAP_CONTEXT_MENU_ITEM_ENTRY) return false;
        static_cast<Collected*>(b->ctx)->labels.push_back(
            static_cast<const clap_context_menu_entry_t*>(data)->label);
        return true;
      },
      [](const clap_context_menu_builder_t*, clap_context_menu_item_kind_t) { return true; }};
  const clap_context_menu_target_t target{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 3};
  EXPECT_TRUE(menu->populate(h, &target, &builder));
  EXPECT_EQ(collected.labels, std::vector<std::string>{"Host item"});
  EXPECT_TRUE(menu->perform(h, &target, 0));
  EXPECT_FALSE(menu->perform(h, &target, 1));

  h->request_restart(h);

  struct Expected {
    const char* name;
    std::vector<int64_t> args;
  };
  const Expected expected[] = {
      {"params.rescan", {CLAP_PARAM_RESCAN_TEXT}},
      {"params.clear", {7, CLAP_PARAM_CLEAR_ALL}},
      {"params.request_flush", {}},
      {"latency.changed", {}},
      {"gui.request_resize", {880, 600}},
      {"timer-support.register_timer", {16}},
      {"timer-support.unregister_timer", {int64_t(timer)}},
      {"context-menu.populate", {CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 3}},
      {"context-menu.perform", {CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 3, 0}},
      {"host.request_restart", {}},
  };
  for (const Expected& e : expected) {
    const auto calls = host.callsNamed(e.name);
    ASSERT_FALSE(calls.empty()) << e.name;
    EXPECT_EQ(calls[0].argCount, e.args.size()) << e.name;
    for (uint32_t i = 0; i < e.args.size(); ++i) EXPECT_EQ(calls[0].arg(i), e.args[i]) << e.name;
    EXPECT_EQ(calls[0].thread, host.mainThread()) << e.name;
  }
}

TEST(HostRecord, ExtensionsSwitchedOffAnswerNull) {
  Host host;
  const struct {
    HostExtension extension;
    const char* id;
  } table[] = {
      {HostExtension::params, CLAP_EXT_PARAMS},
      {HostExtension::latency, CLAP_EXT_LATENCY},
      {HostExtension::gui, CLAP_EXT_GUI},
      {HostExtension::timerSupport, CLAP_EXT_TIMER_SUPPORT},
      {HostExtension::contextMenu, CLAP_EXT_CONTEXT_MENU},
      {HostExtension::contextMenuDraft, CLAP_EXT_CONTEXT_MENU_COMPAT},
      {HostExtension::state, CLAP_EXT_STATE},
  };
  const clap_host_t* h = host.clapHost();
  for (const auto& row : table) {
    EXPECT_NE(h->get_extension(h, row.id), nullptr) << row.id;
    host.offer(row.extension, false);
    EXPECT_EQ(h->get_extension(h, row.id), nullptr) << row.id;
    host.offer(row.extension, true);
  }
  host.offerNone();
  for (const auto& row : table) EXPECT_EQ(h->get_extension(h, row.id), nullptr) << row.id;
  EXPECT_EQ(h->get_extension(h, "clap.params.extra"), nullptr);
  EXPECT_EQ(h->get_extension(h, nullptr), nullptr);
}

TEST(HostRecord, HooksRunInsideTheCallAndCallsFromOtherThreadsKeepTheirThread) {
  Host host;
  const clap_host_t* h = host.clapHost();
  int flushesSeenInside = 0;
  host.onRequestFlush = [&] { flushesSeenInside = int(host.count("params.request_flush")); };
  host.onRequestResize = [](uint32_t width, uint32_t) { return width <= 1000; };

  std::thread::id worker;
  std::thread audio([&] {
    worker = std::this_thread::get_id();
    h->request_restart(h);
    ext<clap_host_params_t>(host, CLAP_EXT_PARAMS)->request_flush(h);
  });
  audio.join();

  EXPECT_EQ(flushesSeenInside, 1);  // the call is recorded before the hook runs
  const auto restarts = host.callsNamed("host.request_restart");
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_EQ(restarts[0].thread, worker);
  EXPECT_NE(restarts[0].thread, host.mainThread());

  const auto* gui = ext<clap_host_gui_t>(host, CLAP_EXT_GUI);
  EXPECT_TRUE(gui->request_resize(h, 1000, 10));
  EXPECT_FALSE(gui->request_resize(h, 1001, 10));
  host.registerAnswer = false;
  clap_id id = 0;
  EXPECT_FALSE(ext<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT)->register_timer(h, 16, &id));
}

}  // namespace
}  // namespace kit::host
