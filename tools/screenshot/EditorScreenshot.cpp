// Opens the plug-in's editor at its default size in a parent window of the test host,
// plays the built-in bass line through the plug-in on an audio thread at real-time pace,
// and keeps the host's loop running until the capture tool has taken its frame. With
// KIT_SHOT=<file.png> set, the editor writes that file and prints its report line.
//
//   editor_screenshot [path/to/Dunlo.clap]
#include <clap/clap.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tools/dunlo/DemoBassLine.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/EditorSession.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/ParentWindow.h"
#include "tools/host/PluginInstance.h"

namespace {

using namespace kit;

// The demo bass line looped through the plug-in in blocks of 256 frames, one block
// every 256 / 48000 s, as a host does during playback.
void play(const clap_plugin* plugin, const std::atomic<bool>& running) {
  constexpr uint32_t frames = 256;
  const dunlo::DemoBassLine demo = dunlo::makeDemoBassLine();
  const size_t length = demo.interleaved.size() / 2;
  host::AudioBuffers buffers = host::AudioBuffers::stereo(frames);
  host::InputEvents in;
  host::OutputEvents out;
  size_t at = 0;
  auto due = std::chrono::steady_clock::now();
  plugin->start_processing(plugin);
  while (running.load()) {
    buffers.fillInputs(
        [&](uint32_t channel, uint32_t i) { return demo.interleaved[((at + i) % length) * 2 + channel]; });
    at = (at + frames) % length;
    out.clear();
    const clap_process_t record = buffers.process(frames, in.list(), out.list());
    plugin->process(plugin, &record);
    due += std::chrono::microseconds(1000000LL * frames / dunlo::DemoBassLine::sampleRate);
    std::this_thread::sleep_until(due);
  }
  plugin->stop_processing(plugin);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : KIT_DUNLO_CLAP;
  if (!std::getenv("KIT_SHOT"))
    std::fprintf(stderr, "editor_screenshot: KIT_SHOT is not set; nothing is written\n");
  std::string error;
  std::unique_ptr<host::Module> module = host::Module::load(path, error);
  if (!module) {
    std::fprintf(stderr, "editor_screenshot: %s\n", error.c_str());
    return 1;
  }
  host::Host host;
  std::unique_ptr<host::PluginInstance> instance =
      host::PluginInstance::create(*module, host.clapHost(), error);
  if (!instance || !instance->activate(dunlo::DemoBassLine::sampleRate, 1, 256)) {
    std::fprintf(stderr, "editor_screenshot: %s\n", instance ? "activate failed" : error.c_str());
    return 1;
  }
  std::unique_ptr<host::ParentWindow> parent = host::ParentWindow::open(880, 600);
  if (!parent) {
    std::fprintf(stderr, "editor_screenshot: no X display\n");
    return 1;
  }
  std::atomic<bool> running{true};
  std::thread audio(play, instance->plugin(), std::cref(running));
  int status = 0;
  {
    host::EditorSession session(host, instance->plugin());
    session.onStep = [&parent] { parent->pump(); };
    if (session.open(parent->handle())) {
      // The capture tool's frame comes after about 1.3 s at 60 frames a second, later when
      // software GL paces the editor down: run until the file is there (20 s at most).
      const char* shot = std::getenv("KIT_SHOT");
      for (int waited = 0; waited < 20000 && !(shot && std::filesystem::exists(shot)); waited += 250)
        session.run(250);
      session.run(250);  // the report line comes with the frame after it
      session.close();
    } else {
      std::fprintf(stderr, "editor_screenshot: the editor did not open\n");
      status = 1;
    }
  }
  running.store(false);
  audio.join();
  return status;
}
