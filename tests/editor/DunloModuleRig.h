#pragma once
// The built Dunlo.clap loaded through clap_entry with its editor embedded in a real
// 880 x 600 parent window under X, XTest input, and playback: audio processed on a
// thread of its own while the test drives the editor, keeping what the plug-in sends.
// Presets live in a fresh folder of the test's own.
#include <gtest/gtest.h>

#include <clap/clap.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/editor/EditorRig.h"
#include "tests/state/TempFolder.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/EditorSession.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/ParentWindow.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/SyntheticInput.h"

namespace kit::editortest {

// One parameter event the plug-in sent to the host.
struct SentEvent {
  uint16_t type;  // CLAP_EVENT_PARAM_GESTURE_BEGIN, _GESTURE_END or _VALUE
  clap_id id;
};

// Per parameter, in order: 'B', 'E' and 'v' for each event the plug-in sent.
inline std::map<clap_id, std::string> eventsByParam(const std::vector<SentEvent>& sent) {
  std::map<clap_id, std::string> out;
  for (const SentEvent& e : sent)
    out[e.id] += e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? 'B'
                 : e.type == CLAP_EVENT_PARAM_GESTURE_END ? 'E'
                                                          : 'v';
  return out;
}

// Begins and ends alternate, starting with a begin, and every value lies inside a gesture.
inline bool balanced(const std::string& events) {
  bool open = false;
  for (char c : events) {
    if (c == 'B' && open) return false;
    if (c == 'E' && !open) return false;
    if (c == 'v' && !open) return false;
    if (c != 'v') open = c == 'B';
  }
  return !open;
}

// What the plug-in sent in one output list, appended to sent.
inline void collectSent(const host::OutputEvents& out, std::vector<SentEvent>& sent) {
  for (size_t i = 0; i < out.size(); ++i) {
    if (const auto* v = out.as<clap_event_param_value>(i, CLAP_EVENT_PARAM_VALUE))
      sent.push_back({CLAP_EVENT_PARAM_VALUE, v->param_id});
    else if (const auto* g = out.as<clap_event_param_gesture>(i))
      sent.push_back({g->header.type, g->param_id});
  }
}

// Processes 256-frame blocks of a 55 Hz tone with its harmonics (at 48 kHz) on its own
// thread, as a host does during playback, until stopped. The host hears of every event
// the plug-in sends (strict rescans compare against them).
class Playback {
public:
  explicit Playback(host::PluginInstance& instance) : instance_(instance), plugin_(instance.plugin()) {
    thread_ = std::thread([this] { play(); });
    while (blocks_.load() == 0) std::this_thread::yield();
  }
  ~Playback() { stop(); }
  // Joins the audio thread; `sent` may be read afterwards.
  void stop() {
    running_.store(false);
    if (thread_.joinable()) thread_.join();
  }
  std::vector<SentEvent> sent;

private:
  void play() {
    constexpr uint32_t frames = 256;
    host::AudioBuffers buffers = host::AudioBuffers::stereo(frames);
    host::InputEvents in;
    host::OutputEvents out;
    uint64_t t = 0;
    plugin_->start_processing(plugin_);
    while (running_.load()) {
      buffers.fillInputs([&](uint32_t, uint32_t i) {
        const double phase = 2.0 * 3.141592653589793 * 55.0 * static_cast<double>(t + i) / 48000.0;
        return static_cast<float>(0.5 * std::sin(phase) + 0.2 * std::sin(3.0 * phase));
      });
      t += frames;
      out.clear();
      instance_.process(buffers.process(frames, in.list(), out.list()));
      collectSent(out, sent);
      blocks_.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    plugin_->stop_processing(plugin_);
  }

  host::PluginInstance& instance_;
  const clap_plugin* plugin_;
  std::atomic<bool> running_{true};
  std::atomic<uint64_t> blocks_{0};
  std::thread thread_;
};

class DunloModule : public ::testing::Test {
protected:
  void SetUp() override {
    KIT_NEED_DISPLAY();
    ::setenv("KIT_PRESETS", presets.path().c_str(), 1);
    std::string error;
    module = host::Module::load(KIT_DUNLO_CLAP, error);
    ASSERT_TRUE(module) << error;
    instance = host::PluginInstance::create(*module, host.clapHost(), error);
    ASSERT_TRUE(instance) << error;
    parent = host::ParentWindow::open(880, 600);
    ASSERT_TRUE(parent);
    session = std::make_unique<host::EditorSession>(host, instance->plugin());
    followParent(*session, parent);
    input = std::make_unique<host::SyntheticInput>(*parent);
    ASSERT_TRUE(session->open(parent->handle()));
    pinGlDriverLibraries();
    parent->takeFocus();
    session->run(300);
  }
  void TearDown() override {
    if (playback) playback->stop();
    session.reset();
    instance.reset();
    ::unsetenv("KIT_PRESETS");
    EXPECT_EQ(host::ParentWindow::unexpectedXErrors(), 0) << "an X error escaped the editor";
  }
  std::pair<uint32_t, uint32_t> size() {
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(session->gui()->get_size(instance->plugin(), &w, &h));
    return {w, h};
  }
  double value(uint32_t id) { return instance->paramValue(id).value_or(-1.0); }
  // The preset name the instance saves in its state, empty when none.
  std::string presetName() {
    const std::string state = instance->saveState().value_or("");
    const size_t at = state.find("text.kit.preset=");
    return at == std::string::npos ? "" : state.substr(at + 16, state.find('\n', at) - at - 16);
  }
  // Activates the instance and starts playback on its own thread.
  void play() {
    ASSERT_TRUE(instance->activate(48000.0, 1, 256));
    playback = std::make_unique<Playback>(*instance);
  }
  // Stops playback and returns what the plug-in sent meanwhile.
  std::vector<SentEvent> stopPlaying() {
    playback->stop();
    return std::move(playback->sent);
  }

  test::TempFolder presets;
  host::Host host;
  std::unique_ptr<host::Module> module;
  std::unique_ptr<host::PluginInstance> instance;
  std::unique_ptr<host::ParentWindow> parent;
  std::unique_ptr<host::EditorSession> session;
  std::unique_ptr<host::SyntheticInput> input;
  std::unique_ptr<Playback> playback;
};

}  // namespace kit::editortest
