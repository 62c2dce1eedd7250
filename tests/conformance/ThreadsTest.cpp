// A host saving, loading and querying the built Dunlo.clap on its main thread while its
// audio thread processes with parameter events, as during playback. Runs under
// ThreadSanitizer in CI: what crosses the threads must do so by the parameter model's
// atomics only.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>

#include "tests/state/DunloHost.h"
#include "tools/host/AudioBuffers.h"

namespace kit {
namespace {

using test::DunloInstance;

TEST(ConformanceThreads, StateAndQueriesOnTheMainThreadWhileTheAudioThreadProcesses) {
  DunloInstance dunlo;
  ASSERT_TRUE(dunlo->activate(48000, 1, 128));
  const clap_plugin* p = dunlo->plugin();
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> blocks{0};
  bool clean = true;
  std::thread audio([&] {
    host::AudioBuffers buffers = host::AudioBuffers::stereo(128, true);
    host::OutputEvents out;
    std::minstd_rand random(5);
    p->start_processing(p);
    while (!stop.load() || blocks.load() < 200) {
      buffers.fillInputs([&](uint32_t, uint32_t) { return float(random() % 2001) / 1000.0f - 1.0f; });
      host::InputEvents in;
      for (int e = 0; e < 4; ++e) {
        const clap_id id = random() % 9;
        if (id != 5) in.paramValue(random() % 128, id, double(random() % 1000) / 10.0 - 50.0);
      }
      out.clear();
      const clap_process_t record = buffers.process(128, in.list(), out.list());
      p->process(p, &record);
      for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < 128; ++i) clean = clean && std::isfinite(buffers.output(0, c)[i]);
      blocks.fetch_add(1);
    }
    p->stop_processing(p);
  });

  while (blocks.load() == 0) std::this_thread::yield();  // playback has begun
  const std::string other = "kit-state 1\nfrequency=61\nsub=-12\nmix=40\ntext.kit.preset=Live\n";
  for (int i = 0; i < 1000; ++i) {
    const std::string saved = dunlo.save();
    EXPECT_TRUE(dunlo.load(i % 2 ? saved : other));
    for (clap_id id = 0; id < 9; ++id) {
      const double value = dunlo->paramValue(id).value_or(NAN);
      EXPECT_TRUE(dunlo->valueText(id, value));
      dunlo->textValue(id, "50");
    }
  }
  stop.store(true);
  audio.join();
  dunlo->deactivate();
  EXPECT_TRUE(clean);
  dunlo.expectSaneValues("after playback");
}

}  // namespace
}  // namespace kit
