// The capture tool inside the real editor: Dunlo.clap loaded through clap_entry, its
// editor embedded in a host window under X, driven by the host's 16 ms timer. The
// KIT_SHOT variables are set in this process before the editor is made, as a user
// would set them for the host.
#include "OffscreenGl.h"
#include "tests/shot/ShotPng.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/widgets/Knob.h"
#include "tools/host/EditorSession.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/ParentWindow.h"
#include "tools/host/PluginInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Runs of columns holding ink (pixels other than the background) in rows top..bottom
// and columns from..to, split where more than gap columns in a row are blank:
// {first, last}, inclusive.
std::vector<std::pair<int, int>> inkRuns(const Png& png, int top, int bottom, int from, int to, int gap) {
  std::vector<std::pair<int, int>> runs;
  for (int x = from; x <= to; ++x) {
    bool inked = false;
    for (int y = top; y <= bottom && !inked; ++y) inked = png.at(x, y) != 0x121110FFU;
    if (!inked) continue;
    if (runs.empty() || x - runs.back().second > gap + 1)
      runs.emplace_back(x, x);
    else
      runs.back().second = x;
  }
  return runs;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CaptureWindow : public ::testing::Test {
protected:
  void SetUp() override {
    unsetShotVariables();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: DISPLAY is not set";
    std::string pattern = (fs::temp_directory_path() / "kit-shot-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // One load per process, as a host keeps a plug-in's module while it runs.
    static std::string error;
    static const std::unique_ptr<kit::host::Module> loaded = kit::host::Module::load(KIT_DUNLO_CLAP, error);
    ASSERT_TRUE(loaded) << error;
    module = loaded.get();
  }

  void TearDown() override {
    closeEditor();
    instance.reset();
    unsetShotVariables();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // Creates the plug-in and opens its editor in an 880 x 600 host window.
  void openEditor() {
    std::string error;
    instance = kit::host::PluginInstance::create(*module, host.clapHost(), error);
    ASSERT_TRUE(instance) << error;
    parent = kit::host::ParentWindow::open(880, 600);
    ASSERT_TRUE(parent) << "no host window on DISPLAY";
    session = std::make_unique<kit::host::EditorSession>(host, instance->plugin());
    session->onStep = [this] { parent->pump(); };
    ASSERT_TRUE(session->open(parent->handle()));
    pinGlDriverLibraries();  // leak reports stay attributable after the editor closes
  }

  void closeEditor() {
    if (session) session->close();
    session.reset();
    parent.reset();
  }

  fs::path folder;
  kit::host::Host host;
  const kit::host::Module* module = nullptr;
  std::unique_ptr<kit::host::PluginInstance> instance;
  std::unique_ptr<kit::host::ParentWindow> parent;
  std::unique_ptr<kit::host::EditorSession> session;
};
}  // namespace

TEST_F(CaptureWindow, AnIdleEditorIsPhotographedOnceAtItsSeventyFifthFrameAndReportsOnClose) {
  const fs::path shot = folder / "editor.png";
  setenv("KIT_SHOT", shot.c_str(), 1);
  openEditor();
  // 75 frames at one per 16 ms tick (two ticks per frame when frames are slow).
  for (int waited = 0; waited < 6000 && !fs::exists(shot); waited += 100) session->run(100);
  ASSERT_TRUE(fs::exists(shot)) << "the settled editor was never photographed";
  const auto written = fs::last_write_time(shot);
  session->run(300);
  EXPECT_EQ(fs::last_write_time(shot), written) << "one screenshot per window";

  const Png png = loadPng(shot);
  ASSERT_EQ(png.w, 880);
  ASSERT_EQ(png.h, 600);
  EXPECT_TRUE(png.opaque()) << "screenshots are written opaque";
  // Rows top-down: the help key's face near the top right, plain background below,
  // the resize grip's diagonals in the bottom-right corner.
  EXPECT_EQ(png.at(772, 12), 0x2A2724FFU) << "help key face";
  EXPECT_EQ(png.at(772, 599 - 12), 0x121110FFU) << "background (a flipped image has the key here)";
  EXPECT_EQ(png.at(8, 300), 0x121110FFU) << "background left of the cards";
  int gripInk = 0;
  for (int y = 584; y < 600; ++y)
    for (int x = 864; x < 880; ++x) gripInk += png.at(x, y) != 0x121110FFU;
  EXPECT_GT(gripInk, 8) << "resize grip";

  // The header's first line: the 24 px icon at x 16, then "OSKEL" and "DUNLO" in
  // 14 px mono with 2 px spacing, 10 px apart. Their ink must match the text helpers'
  // widths (a wrong font scale moves or stretches it by several pixels).
  float brandWidth = 0, nameWidth = 0;
  {
    OffscreenGl gl;
    ASSERT_TRUE(gl.ok() && gl.vg());
    kit::ui::fonts::loadFonts(gl.vg());
    brandWidth = kit::ui::textWidth(gl.vg(), "OSKEL", kit::ui::fonts::monoMedium, 14.0F, 2.0F);
    nameWidth = kit::ui::textWidth(gl.vg(), "DUNLO", kit::ui::fonts::monoMedium, 14.0F, 2.0F);
  }
  const auto runs = inkRuns(png, 11, 25, 8, 228, 6);
  ASSERT_EQ(runs.size(), 3U) << "icon, maker and product name";
  EXPECT_LT(runs[0].second, 46) << "the icon's ink (with its glow) stays left of the text";
  EXPECT_NEAR(runs[1].first, 50, 1.5) << "maker word after the icon";
  EXPECT_NEAR(runs[2].first - runs[1].first, brandWidth + 10.0F, 1.5) << "name after the maker word";
  // Ink spans the advance less the last letter's spacing and side bearings.
  EXPECT_NEAR(runs[1].second + 1 - runs[1].first, brandWidth - 2.0F, 3.0) << "maker word";
  EXPECT_NEAR(runs[2].second + 1 - runs[2].first, nameWidth - 2.0F, 3.0) << "product name";

  testing::internal::CaptureStdout();
  closeEditor();
  const std::string report = testing::internal::GetCapturedStdout();
  EXPECT_EQ(report.rfind("   frames: ", 0), 0U) << report;
  EXPECT_NE(report.find(" in the busiest second, a frame every "), std::string::npos) << report;
  EXPECT_NE(report.find(" ms each\n"), std::string::npos) << report;
}

TEST_F(CaptureWindow, TheLogoIsExportedInTheProductsAccent) {
  const fs::path stem = folder / "logo";
  setenv("KIT_SHOT_LOGO", stem.c_str(), 1);
  openEditor();
  session->run(200);
  const std::string svg = readText(stem.string() + ".svg");
  EXPECT_NE(svg.find("stroke=\"#edb793\""), std::string::npos);
  size_t paths = 0;
  for (size_t at = svg.find("<path "); at != std::string::npos; at = svg.find("<path ", at + 1)) ++paths;
  EXPECT_EQ(paths, 17U);
  const Png light = loadPng(stem.string() + ".png");
  const Png dark = loadPng(stem.string() + "-dark.png");
  ASSERT_EQ(light.w, 256);
  ASSERT_EQ(dark.w, 256);
  EXPECT_EQ(light.at(0, 0) & 0xFF, 0U) << "transparent background";
  EXPECT_EQ(dark.at(0, 0), 0x050505FFU) << "near-black background";
}

TEST_F(CaptureWindow, FrameSequencesWriteOneNumberedFilePerTick) {
  setenv("KIT_SHOT_FRAMES", folder.c_str(), 1);
  openEditor();
  // Encoding a PNG per frame is slower than a tick: wait for five frames.
  const auto count = [&] { return std::distance(fs::directory_iterator(folder), fs::directory_iterator{}); };
  for (int waited = 0; waited < 5000 && count() < 5; waited += 100) session->run(100);
  closeEditor();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 5U) << "frames keep coming although nothing changes";
  for (size_t i = 0; i < names.size(); ++i) {
    char want[32];
    std::snprintf(want, sizeof want, "frame-%05zu.png", i + 1);
    EXPECT_EQ(names[i], want);
  }
  EXPECT_TRUE(loadPng(folder / names.back()).opaque());
}

TEST_F(CaptureWindow, AResizeIsPhotographedOnItsFirstFrameAtTheNewSize) {
  const fs::path shot = folder / "resized.png";
  setenv("KIT_SHOT_RESIZED", shot.c_str(), 1);
  openEditor();
  session->run(200);
  EXPECT_FALSE(fs::exists(shot));
  parent->resize(1000, 640);
  ASSERT_TRUE(session->gui()->set_size(instance->plugin(), 1000, 640));
  session->run(300);
  const Png png = loadPng(shot);
  EXPECT_EQ(png.w, 1000);
  EXPECT_EQ(png.h, 640);
  EXPECT_TRUE(png.opaque());
}

TEST_F(CaptureWindow, TheDefaultEditorsKnobsShowTheirDefaultsOnTheirRingsAndBoxes) {
  const fs::path shot = folder / "editor.png";
  setenv("KIT_SHOT", shot.c_str(), 1);
  openEditor();
  for (int waited = 0; waited < 6000 && !fs::exists(shot); waited += 100) session->run(100);
  ASSERT_TRUE(fs::exists(shot));
  const Png png = loadPng(shot);
  ASSERT_EQ(png.w, 880);

  // Dials at y = 509; rings of radius 22.25; the value arc in the accent up to the value
  // (from the top for Tone, whose range is symmetric), the track rgb(47, 43, 40) beyond.
  const uint32_t accent = 0xEDB793FFU, track = 0x2F2B28FFU;
  struct Probe {
    const char* knob;
    float cx;
    double n;  // where on the ring
    uint32_t expected;
  } probes[] = {
      {"Amount 50 %", 60, 0.3, accent},     {"Amount 50 %", 60, 0.7, track},
      {"Character 20 %", 140, 0.1, accent}, {"Character 20 %", 140, 0.3, track},
      {"Tone 0 %", 220, 0.45, track},       {"Tone 0 %", 220, 0.55, track},
      {"Sub 0 dB", 300, 0.9, accent},       {"Mix 100 %", 486, 0.9, accent},
      {"Output 0 dB", 570, 0.6, accent},    {"Output 0 dB", 570, 0.7, track},
  };
  for (const Probe& p : probes) {
    const float a = kit::ui::knobAngle(p.n);
    const int x = static_cast<int>(std::floor(p.cx + std::cos(a) * 22.25F));
    const int y = static_cast<int>(std::floor(509.0F + std::sin(a) * 22.25F));
    EXPECT_EQ(png.at(x, y), p.expected) << p.knob << " at " << p.n;
  }

  // Value boxes: the widest text the range shows in "mono" 12 px plus 16, centred under
  // the dial: Sub at 0 dB is sized for its widest text on the way down (a mono face: any
  // of its eight characters long).
  // Row 540 runs below the corners, above the text.
  float percentText = 0, decibelText = 0;
  {
    OffscreenGl gl;
    ASSERT_TRUE(gl.ok() && gl.vg());
    kit::ui::fonts::loadFonts(gl.vg());
    percentText = kit::ui::textWidth(gl.vg(), "100 %", kit::ui::fonts::mono, 12.0F);
    decibelText = kit::ui::textWidth(gl.vg(), "-59.9 dB", kit::ui::fonts::mono, 12.0F);
  }
  const auto boxRun = [&png](int cx) {
    int left = cx, right = cx;
    while (png.at(left - 1, 540) == 0x050505FFU) --left;
    while (png.at(right + 1, 540) == 0x050505FFU) ++right;
    return std::pair<int, int>{left, right + 1};
  };
  for (const auto& [cx, text] : {std::pair{60, percentText}, std::pair{300, decibelText}}) {
    const float w = std::max(36.0F, text + 16.0F);
    const auto [left, right] = boxRun(cx);
    EXPECT_EQ(right - left, static_cast<int>(std::round(w))) << "box under x = " << cx;
    EXPECT_EQ(left, static_cast<int>(std::round(static_cast<float>(cx) - w / 2.0F)))
        << "box under x = " << cx;
  }
}
