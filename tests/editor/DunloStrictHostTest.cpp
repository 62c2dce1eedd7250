// The built Dunlo.clap in a host that behaves like a strict real one: it flushes when
// asked while the plug-in is inactive, processes audio on a thread of its own while it
// is active, answers request_callback at once but reads the plug-in's events only at its
// own idle, and checks every text rescan against the values it has read (Host.h).
// XTest then works every control of the editor once; at the end every parameter's
// gestures are balanced and the host knows exactly the plug-in's values.
#include <gtest/gtest.h>

#include <clap/clap.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "product/Dunlo.h"
#include "product/DunloParams.h"
#include "tests/editor/DunloModuleRig.h"

namespace kit::editortest {
namespace {

// Logical pixels at 880 x 600 (zoom 1).
constexpr int dialY = 485 + 24, barY = 24, lineY = 250, stageButtonY = 96 + 11;
// Stage x of a frequency on the 20 Hz to 20 kHz axis across the 832 px stage at x 24.
int xOf(double hertz) {
  return static_cast<int>(std::lround(24.0 + 832.0 * std::log(hertz / 20.0) / std::log(1000.0)));
}

struct Knob {
  const char* name;
  clap_id id;
  int x;
};
constexpr Knob knobs[] = {{"Amount", qor::amount, 24 + 36}, {"Character", qor::character, 104 + 36},
                          {"Tone", qor::tone, 184 + 36},    {"Sub", qor::sub, 264 + 36},
                          {"Reach", qor::reach, 344 + 36},  {"Mix", qor::mix, 448 + 38},
                          {"Output", qor::output, 532 + 38}};

using DunloStrictHost = DunloModule;

TEST_F(DunloStrictHost, EveryControlKeepsTheHostsGesturesAndValuesInStep) {
  ASSERT_TRUE(input->available());
  // A loaded machine may take a while for the first frame (shaders, fonts): the steps
  // start once the editor shows, its stage black and its Bass card lit.
  for (int waited = 0; waited < 10000; waited += 50) {
    if (parent->pixel(400, 200) == host::Pixel{} && !(parent->pixel(200, 440) == host::Pixel{})) break;
    session->run(50);
  }
  std::vector<std::string> violations;
  host.onStrictViolation = [&](const std::string& v) { violations.push_back(v); };
  const auto defaultOf = [this](clap_id id) {
    for (uint32_t i = 0; i < instance->paramCount(); ++i)
      if (instance->paramInfo(i)->id == id) return instance->paramInfo(i)->default_value;
    return -1.0;
  };
  const auto state = [this] { return instance->saveState().value_or(""); };
  const auto drag = [this](int x0, int y0, int x1, int y1) {
    input->move(x0, y0);
    input->press();
    session->run(40);
    input->move((x0 + x1) / 2, (y0 + y1) / 2);
    session->run(40);
    input->move(x1, y1);
    session->run(40);
    input->release();
  };
  const auto doubleClick = [this](int x, int y) {
    input->click(x, y);
    input->click(x, y);
  };
  // A right-click at (x, y), then a click on the first item ("Reset to ...") once the
  // menu's panel shows there.
  const auto resetFromMenu = [this](int x, int y) {
    input->click(x, y, 3);
    for (int waited = 0; waited < 5000 && !(parent->pixel(x + 75, y + 3) == host::Pixel{5, 5, 5});
         waited += 20)
      session->run(20);
    input->click(x + 40, y + 5 + 13);
  };

  // What a step must have done, read after it; "before" is the value or state from before.
  enum class Effect { none, changes, toDefault, toggles, stateChanges, zoomStep };
  struct Step {
    std::string what;
    std::function<void()> act;
    Effect effect;
    clap_id id = 0;
  };
  std::vector<Step> steps;
  for (const Knob& k : knobs) {
    steps.push_back({std::string(k.name) + " dragged", [=] { drag(k.x, dialY, k.x, dialY + 22); },
                     Effect::changes, k.id});
    steps.push_back({std::string(k.name) + " wheeled", [=, this] { input->wheel(k.x, dialY, 2); },
                     Effect::changes, k.id});
    steps.push_back(
        {std::string(k.name) + " double-clicked", [=] { doubleClick(k.x, dialY); }, Effect::toDefault, k.id});
  }
  const int bass = xOf(100.0), moved = xOf(150.0);
  steps.push_back({"Frequency line dragged", [=] { drag(bass + 3, lineY, moved, lineY); }, Effect::changes,
                   qor::frequency});
  steps.push_back({"Frequency line reset from its menu", [=] { resetFromMenu(moved, lineY); },
                   Effect::toDefault, qor::frequency});
  steps.push_back({"Frequency line dragged again", [=] { drag(bass + 3, lineY, moved, lineY); },
                   Effect::changes, qor::frequency});
  steps.push_back({"Frequency line double-clicked", [=] { doubleClick(moved, lineY); }, Effect::toDefault,
                   qor::frequency});
  steps.push_back({"Mix's menu opened and closed",
                   [this] {
                     input->click(448 + 38, dialY, 3);
                     session->run(100);
                     input->key("Escape");
                   },
                   Effect::none});
  // The switches, clicked and reset from their menus: each change reaches the host as an
  // event that it reads at its own idle, and nothing may make it rescan before that.
  struct Switch {
    const char* name;
    clap_id id;
    int x, y;
  };
  for (const Switch& w :
       {Switch{"Delta", qor::delta, 476, 426 + 16}, Switch{"Clip Guard", qor::clipGuard, 580, 426 + 16},
        Switch{"Small Speaker", qor::smallSpeaker, 640 + 108, 426 + 16}, Switch{"HQ", qor::hq, 685, 466 + 16},
        Switch{"Match", qor::match, 800, 466 + 16}, Switch{"Mono Bass", qor::monoBass, 24 + 108, 426 + 16}}) {
    const auto click = [=, this] { input->click(w.x, w.y); };
    steps.push_back({std::string(w.name) + " clicked", click, Effect::toggles, w.id});
    steps.push_back({std::string(w.name) + " reset from its menu", [=] { resetFromMenu(w.x, w.y); },
                     Effect::toDefault, w.id});
    steps.push_back({std::string(w.name) + " clicked again", click, Effect::toggles, w.id});
    steps.push_back({std::string(w.name) + " clicked back", click, Effect::toggles, w.id});
  }
  steps.push_back({"Glow pressed", [this] { input->click(780 + 11, stageButtonY); }, Effect::stateChanges});
  steps.push_back({"Trails pressed", [this] { input->click(804 + 11, stageButtonY); }, Effect::stateChanges});
  steps.push_back({"Freeze pressed", [this] { input->click(828 + 11, stageButtonY); }, Effect::none});
  steps.push_back({"Freeze released", [this] { input->click(828 + 11, stageButtonY); }, Effect::none});
  steps.push_back({"next preset", [this] { input->click(436 + 14, barY); }, Effect::stateChanges});
  steps.push_back({"previous preset", [this] { input->click(232 + 14, barY); }, Effect::stateChanges});
  steps.push_back({"Undo", [this] { input->click(532 + 26, barY); }, Effect::stateChanges});
  steps.push_back({"Redo", [this] { input->click(592 + 26, barY); }, Effect::stateChanges});
  steps.push_back({"A/B", [this] { input->click(652 + 20, barY); }, Effect::stateChanges});
  steps.push_back(
      {"Amount wheeled in B", [this] { input->wheel(knobs[0].x, dialY, 1); }, Effect::changes, qor::amount});
  steps.push_back({"copy", [this] { input->click(700 + 26, barY); }, Effect::stateChanges});
  steps.push_back({"A/B back", [this] { input->click(652 + 20, barY); }, Effect::stateChanges});
  steps.push_back({"browser opened", [this] { input->click(268 + 80, barY); }, Effect::none});
  steps.push_back({"browser closed", [this] { input->click(268 + 80, barY); }, Effect::none});
  // The zoom button steps 1 -> 1.5 -> 0.75 -> 1 (200 %, 1200 high, does not fit the
  // 1080-row screen); it sits 40 logical px from the right.
  for (const double zoom : {1.0, 1.5, 0.75})
    steps.push_back({"zoom from " + std::to_string(zoom),
                     [=, this] { input->click(int(840 * zoom), int(24 * zoom)); }, Effect::zoomStep});

  const uint32_t zoomWidths[] = {1320, 660, 880};
  // A restart the plug-in asks for (HQ changes the latency) happens at the host's next
  // loop step, as hosts do it: audio stops, deactivate, activate, audio goes on.
  std::vector<SentEvent> sent;
  std::atomic<bool> restartAsked{false};
  host.onRequestRestart = [&] { restartAsked = true; };
  size_t restarts = 0;
  const auto restartWhenAsked = [&] {
    if (!restartAsked.exchange(false)) return;
    const std::vector<SentEvent> played = stopPlaying();
    sent.insert(sent.end(), played.begin(), played.end());
    instance->deactivate();
    play();
    ++restarts;
  };
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "audio on its own thread" : "inactive, flushed on request");
    session->flushOnRequest = !playing;  // an active plug-in is flushed by its audio thread
    if (playing) play();
    size_t zoomStep = 0;
    for (const Step& s : steps) {
      const double before = value(s.id);
      const std::string stateBefore = state();
      s.act();
      session->run(420);  // past the double-click time: the next click is a click of its own
      if (playing) restartWhenAsked();
      const double after = value(s.id);
      switch (s.effect) {
      case Effect::none: break;
      case Effect::changes: EXPECT_NE(after, before) << s.what; break;
      case Effect::toDefault: EXPECT_DOUBLE_EQ(after, defaultOf(s.id)) << s.what; break;
      case Effect::toggles: EXPECT_DOUBLE_EQ(after, 1.0 - before) << s.what; break;
      case Effect::stateChanges: EXPECT_NE(state(), stateBefore) << s.what; break;
      case Effect::zoomStep: EXPECT_EQ(size().first, zoomWidths[zoomStep++]) << s.what; break;
      }
      EXPECT_EQ(violations, std::vector<std::string>{}) << "after " << s.what;
      violations.clear();
    }
    if (playing) {
      const std::vector<SentEvent> played = stopPlaying();
      sent.insert(sent.end(), played.begin(), played.end());
    } else {
      collectSent(session->received, sent);
      session->received.clear();
    }
  }

  EXPECT_GE(restarts, 1U) << "HQ switched while active";
  const std::map<clap_id, std::string> events = eventsByParam(sent);
  EXPECT_EQ(events.size(), 14U) << "every parameter was set in the editor";
  for (const auto& [id, seq] : events) EXPECT_TRUE(balanced(seq)) << "parameter " << id << ": " << seq;
  // Hosts may take only these calls on any thread; every other one belongs to the main thread.
  const std::set<std::string> anyThread = {"host.get_extension", "host.request_restart",
                                           "host.request_process", "host.request_callback",
                                           "params.request_flush"};
  for (const host::HostCall& call : host.calls()) {
    if (!anyThread.contains(call.name)) {
      EXPECT_EQ(call.thread, host.mainThread()) << call.name;
    }
  }
  host.mirror().readOutputs();  // the host's last idle
  EXPECT_EQ(host.mirror().rescan(CLAP_PARAM_RESCAN_TEXT), std::vector<std::string>{})
      << "the host's values are the plug-in's";
}

}  // namespace
}  // namespace kit::editortest
