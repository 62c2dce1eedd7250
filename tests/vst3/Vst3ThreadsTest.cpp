// The VST3 face across threads: the audio thread processes with parameter points while
// the main thread sets parameters, reads their texts and saves and loads the state
// (run under ThreadSanitizer by the tsan preset).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "product/DunloParams.h"
#include "tests/vst3/Vst3Rig.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

using kit::vst3test::Vst3Rig;

TEST_F(Vst3Rig, MainThreadWorksWhileTheAudioThreadProcesses) {
  ASSERT_TRUE(instance->start(48000.0, 256));
  const std::string saved = *instance->saveState();
  std::atomic<bool> done{false};
  std::atomic<bool> finite{true};
  std::thread audio([&] {
    kit::vst3host::ParameterChanges changes;
    for (int32 i = 0; i < 16; ++i) changes.add(qor::amount, i * 16, (i % 4) / 4.0);
    changes.add(qor::hq, 100, 1.0);
    while (!done.load()) {
      instance->process(256, &changes);
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
          if (!std::isfinite(instance->output(c)[i])) finite = false;
    }
  });
  for (int round = 0; round < 200; ++round) {
    controller().setParamNormalized(qor::mix, (round % 10) / 10.0);
    String128 text{};
    controller().getParamStringByValue(qor::frequency, controller().getParamNormalized(qor::frequency), text);
    if (round % 20 == 0) {
      EXPECT_TRUE(instance->saveState().has_value());
      EXPECT_EQ(instance->loadState(saved), kResultOk);
    }
  }
  done = true;
  audio.join();
  EXPECT_TRUE(finite.load());
}

}  // namespace
