// 64 instances processed from 8 threads at once while 8 of them show their editors on
// the main thread: each still gives what it gives alone, and every editor keeps drawing.
#include "tests/signalpath/ManyInstances.h"
#include "tools/host/EditorSession.h"
#include "tools/host/ParentWindow.h"
#include "tools/offscreen-gl/OffscreenGl.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ManyInstances, EightEditorsOpenWhileSixtyFourProcessFromEightThreads) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (DISPLAY unset)";
  const auto module = many::loadDunlo();
  const std::vector<dsptest::Stereo> alone = many::loneOutputs(*module);
  std::vector<std::unique_ptr<many::Instance>> instances;
  for (std::size_t i = 0; i < many::kInstances; ++i)
    instances.push_back(std::make_unique<many::Instance>(*module, i));

  constexpr std::size_t kEditors = 8;
  std::vector<std::unique_ptr<kit::host::ParentWindow>> parents;
  std::vector<std::unique_ptr<kit::host::EditorSession>> sessions;
  for (std::size_t k = 0; k < kEditors; ++k) {
    many::Instance& shown = *instances[k * (many::kInstances / kEditors)];
    parents.push_back(kit::host::ParentWindow::open(880, 600, 0, static_cast<int>(k % 4) * 100));
    ASSERT_TRUE(parents.back());
    sessions.push_back(std::make_unique<kit::host::EditorSession>(shown.host, shown.plugin->plugin()));
    kit::host::ParentWindow* parent = parents.back().get();
    sessions.back()->onStep = [parent] { parent->pump(); };
    ASSERT_TRUE(sessions.back()->open(parent->handle())) << k;
  }
  pinGlDriverLibraries();

  std::size_t steps = 0;
  many::processTogether(instances, [&] {
    for (auto& session : sessions) session->run(4);
    ++steps;
  });
  for (auto& session : sessions) session->run(50);  // and on, after the audio threads ended

  EXPECT_GT(steps, 0u);
  for (std::size_t i = 0; i < many::kInstances; ++i) {
    const dsptest::Stereo& out = instances[i]->output;
    EXPECT_EQ(std::memcmp(out.left.data(), alone[i].left.data(), out.size() * sizeof(float)), 0) << i;
    EXPECT_EQ(std::memcmp(out.right.data(), alone[i].right.data(), out.size() * sizeof(float)), 0) << i;
  }
  for (auto& session : sessions) session->close();
  EXPECT_EQ(kit::host::ParentWindow::unexpectedXErrors(), 0) << "an X error escaped an editor";
}
