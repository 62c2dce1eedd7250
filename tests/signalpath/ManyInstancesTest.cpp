// 64 instances processed from 8 threads at once give each the output it gives alone:
// nothing mutable is shared between instances or with the audio threads (also run under
// ThreadSanitizer: the tsan preset).
#include "tests/signalpath/ManyInstances.h"

#include <gtest/gtest.h>

TEST(ManyInstances, SixtyFourFromEightThreadsEachGiveWhatTheyGiveAlone) {
  const auto module = many::loadDunlo();
  const std::vector<dsptest::Stereo> alone = many::loneOutputs(*module);
  std::vector<std::unique_ptr<many::Instance>> instances;
  for (std::size_t i = 0; i < many::kInstances; ++i)
    instances.push_back(std::make_unique<many::Instance>(*module, i));
  many::processTogether(instances, [] { std::this_thread::yield(); });
  for (std::size_t i = 0; i < many::kInstances; ++i) {
    const dsptest::Stereo& out = instances[i]->output;
    EXPECT_EQ(std::memcmp(out.left.data(), alone[i].left.data(), out.size() * sizeof(float)), 0) << i;
    EXPECT_EQ(std::memcmp(out.right.data(), alone[i].right.data(), out.size() * sizeof(float)), 0) << i;
  }
}
