// The Spectrum card in the capture tool's screenshots of the real editor (Dunlo.clap
// through clap_entry, in a host window under X): the stage's black layer, the grid, the
// Frequency line with its tab, the Phone mark and the stage buttons at the points the
// axes give, at every zoom and after a resize; and under frame capture (1/60 s a frame)
// a 0 dB peak falling 0.6 dB a frame once the audio stops.
#include "OffscreenGl.h"
#include "tests/shot/ShotPng.h"

#include "kit/ui/stage/SpectrumAxes.h"
#include "tools/host/EditorSession.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/ParentWindow.h"
#include "tools/host/Playback.h"
#include "tools/host/PluginInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
using kit::ui::Rect;
using kit::ui::xOfFrequency;

constexpr Rect stage{24, 90, 832, 286};  // at 880 x 600
constexpr double accentRed = 237.0;      // the product's accent, rgb(237, 183, 147)
constexpr double dimRed = 155.0;         // marks, rgb(155, 148, 139)

class StageShot : public ::testing::Test {
protected:
  void SetUp() override {
    unsetShotVariables();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: DISPLAY is not set";
    std::string pattern = (fs::temp_directory_path() / "kit-stage-shot-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    std::string error;
    module = kit::host::Module::load(KIT_DUNLO_CLAP, error);
    ASSERT_TRUE(module) << error;
  }
  void TearDown() override {
    playback.reset();
    if (session) session->close();
    session.reset();
    parent.reset();
    instance.reset();
    unsetShotVariables();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // An active plug-in with that state, its editor open in an 880 x 600 host window.
  void openEditor(const std::string& state = {}) {
    std::string error;
    instance = kit::host::PluginInstance::create(*module, host.clapHost(), error);
    ASSERT_TRUE(instance) << error;
    if (!state.empty()) {
      ASSERT_TRUE(instance->loadState(state));
    }
    ASSERT_TRUE(instance->activate(48000.0, 1, kit::host::Playback::blockFrames));
    playback = std::make_unique<kit::host::Playback>(instance->plugin(), 48000.0);
    parent = kit::host::ParentWindow::open(880, 600);
    ASSERT_TRUE(parent);
    session = std::make_unique<kit::host::EditorSession>(host, instance->plugin());
    session->onStep = [this] { parent->pump(); };
    ASSERT_TRUE(session->open(parent->handle()));
    pinGlDriverLibraries();
  }
  void waitFor(const fs::path& file) {
    for (int waited = 0; waited < 8000 && !fs::exists(file); waited += 100) session->run(100);
    session->run(100);  // the file is complete once the next frame begins
  }

  fs::path folder;
  kit::host::Host host;
  std::unique_ptr<kit::host::Module> module;
  std::unique_ptr<kit::host::PluginInstance> instance;
  std::unique_ptr<kit::host::Playback> playback;
  std::unique_ptr<kit::host::ParentWindow> parent;
  std::unique_ptr<kit::host::EditorSession> session;
};

// How many native pixels' worth of a colour's red a row holds around logical x: the
// width of a line drawn in it, however antialiasing spreads it.
double redCoverage(const Png& png, float zoom, float x, float y, double red) {
  const int cx = static_cast<int>(std::lround(x * zoom));
  const int row = static_cast<int>(std::lround(y * zoom));
  double sum = 0.0;
  const int reach = static_cast<int>(5.0F * zoom) + 1;
  for (int c = cx - reach; c <= cx + reach; ++c) sum += static_cast<double>(png.at(c, row) >> 24);
  return sum / red;
}

// The pixel holding logical point (x, y).
uint32_t rgbAt(const Png& png, float zoom, float x, float y) {
  return png.at(static_cast<int>(x * zoom), static_cast<int>(y * zoom)) >> 8;
}

// Checks the Spectrum card of a screenshot taken at zoom with a stage s (logical).
void expectStage(const Png& png, float zoom, Rect s) {
  SCOPED_TRACE("zoom " + std::to_string(zoom) + ", stage width " + std::to_string(s.w));
  const float line = std::round(xOfFrequency(s, 100.0)) + 0.5F;  // the Bass line, crisp
  const float mark = std::round(xOfFrequency(s, 200.0)) + 0.5F;
  EXPECT_NEAR(mark, s.x + s.w / 3.0F, 0.51F) << "Phone ends Frequency's stretch";
  const float row = s.y + 60.0F;  // above the quiet curves, below the labels
  EXPECT_EQ(rgbAt(png, zoom, s.x + s.w * 0.8F, row), 0x000000U) << "the opaque black layer";
  EXPECT_NEAR(redCoverage(png, zoom, line, row, accentRed), zoom, 0.25) << "1 px of accent";
  EXPECT_NEAR(redCoverage(png, zoom, mark, row, dimRed), zoom, 0.25) << "1 px of grey";
  EXPECT_NEAR(redCoverage(png, zoom, xOfFrequency(s, 1000.0), row, 47.0 * 0.45), zoom, 0.3) << "the 1k grid";
  EXPECT_EQ(rgbAt(png, zoom, line, s.y + 3.0F), 0xEDB793U) << "the tab";
  EXPECT_NEAR(redCoverage(png, zoom, line, s.y + 3.0F, accentRed), 6.0F * zoom, 0.3) << "6 px of tab";
  EXPECT_EQ(rgbAt(png, zoom, line + 5.0F, s.y + 3.0F), 0x000000U) << "right of the tab";
  EXPECT_NEAR(redCoverage(png, zoom, mark, s.y + 3.0F, dimRed), zoom, 0.25) << "a mark has no tab";
  // The buttons 6 px inside the corner: faces on the dark plate, the unlit Freeze bars.
  const float bx = s.x + s.w - 76.0F, by = s.y + 6.0F;
  EXPECT_EQ(rgbAt(png, zoom, bx + 2.0F, by + 2.0F), 0x050505U) << "Glow face";
  EXPECT_EQ(rgbAt(png, zoom, bx - 1.0F, by - 4.0F), 0x050505U) << "plate";
  const uint32_t bar = rgbAt(png, zoom, bx + 48.0F + 11.0F - 2.5F, by + 11.0F);
  EXPECT_NEAR(static_cast<double>(bar >> 16), 155.0 * 0.55 + 5.0 * 0.45, 2.0) << "Freeze bar, unlit";
}

TEST_F(StageShot, TheSpectrumCardAtEveryZoom) {
  for (float zoom : {0.75F, 1.0F, 1.5F, 2.0F}) {
    const fs::path shot = folder / ("zoom-" + std::to_string(zoom) + ".png");
    setenv("KIT_SHOT", shot.c_str(), 1);
    openEditor("kit-state 1\nui.zoom=" + std::to_string(zoom) + "\n");
    waitFor(shot);
    const Png png = loadPng(shot);
    ASSERT_EQ(png.w, std::lround(880 * zoom));
    ASSERT_EQ(png.h, std::lround(600 * zoom));
    expectStage(png, zoom, stage);
    TearDown();
    SetUp();
  }
}

TEST_F(StageShot, TheSpectrumCardAfterAResize) {
  const fs::path shot = folder / "resized.png";
  setenv("KIT_SHOT_RESIZED", shot.c_str(), 1);
  openEditor();
  session->run(200);
  parent->resize(1200, 700);
  ASSERT_TRUE(session->gui()->set_size(instance->plugin(), 1200, 700));
  waitFor(shot);
  const Png png = loadPng(shot);
  ASSERT_EQ(png.w, 1200);
  expectStage(png, 1.0F, {24, 90, 1152, 386});
}

TEST_F(StageShot, UnderFrameCaptureAZeroDbPeakFallsPointSixDbAFrame) {
  setenv("KIT_SHOT_FRAMES", folder.c_str(), 1);
  openEditor();
  playback->hertz = 1007.8125;  // bin 43 at 48 kHz
  playback->amplitude = 1.0F;   // both channels: the mono input at full scale
  playback->start();
  session->run(800);
  playback->stop();
  const auto count = [&] { return std::distance(fs::directory_iterator(folder), fs::directory_iterator{}); };
  const auto atStop = count();
  for (int waited = 0; waited < 8000 && count() < atStop + 14; waited += 100) session->run(100);
  session->close();
  std::vector<fs::path> frames;
  for (const auto& entry : fs::directory_iterator(folder)) frames.push_back(entry.path());
  std::sort(frames.begin(), frames.end());
  ASSERT_GE(frames.size(), static_cast<size_t>(atStop + 12));
  // The peak's top in its column, in the last ten frames (all after the stop).
  const double point = std::floor(std::log(1007.8125 / 20.0) / std::log(1000.0) * 256.0);
  const int x = static_cast<int>(std::lround(24.0 + (point + 0.5) / 256.0 * 832.0));
  std::vector<int> tops;
  for (size_t i = frames.size() - 10; i < frames.size(); ++i) {
    const Png png = loadPng(frames[i]);
    const int bottom = static_cast<int>(stage.y + stage.h);
    int top = static_cast<int>(stage.y);
    while (top < bottom && (png.at(x, top) >> 24) <= 60) ++top;  // the curve's ink, not its faint glow
    tops.push_back(top);
  }
  // 0.6 dB of 84 over 286 px: 2.04 px a frame.
  EXPECT_NEAR(tops.back() - tops.front(), 9 * 286.0 * 0.6 / 84.0, 1.5);
  EXPECT_LT(tops.front(), static_cast<int>(stage.y) + 40) << "the peak near 0 dB";
}

}  // namespace
