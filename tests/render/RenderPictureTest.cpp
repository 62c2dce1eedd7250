// The pictures of dunlo render --plot, read as a user reads them: every curve in its
// legend's colour in the PNG as in the SVG, a low note resolved into its harmonics with
// the added ones drawn only where they are, axes in Hz and dB with legible labels outside
// the fill, the phone band shaded, the preset named, and the demo's phone-band figure.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "tests/PngFile.h"
#include "tests/ToolRun.h"
#include "tools/dunlo/SpectrumPicture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kit::dunlo::PictureLayout;
using kit::dunlo::pictureLayout;
using kit::test::ToolRun;

constexpr uint32_t inputColour = 0x9B948B, outputColour = 0xECE7E1, addedColour = 0xEDB793;

const auto slurp = kit::test::fileBytes;

struct Point {
  float x, y;
};

struct SvgPath {
  bool stroked;
  uint32_t rgb;
  float opacity, width;       // width 0 for fills
  std::vector<Point> points;  // the end point of every command
};

struct SvgText {
  float x, y, size;
  std::string text;
};

std::vector<Point> pathPoints(const std::string& d) {
  std::vector<Point> points;
  std::istringstream words(d);
  std::string word;
  int pairs = 1;  // numbers pairs of the current command
  std::vector<float> numbers;
  while (words >> word) {
    if (std::isalpha(static_cast<unsigned char>(word[0]))) {
      pairs = word == "C" ? 3 : word == "Q" ? 2 : 1;
      numbers.clear();
      continue;
    }
    numbers.push_back(std::stof(word));
    if (numbers.size() == static_cast<size_t>(2 * pairs)) {
      points.push_back({numbers[numbers.size() - 2], numbers.back()});
      numbers.clear();
    }
  }
  return points;
}

std::vector<SvgPath> svgPaths(const std::string& svg) {
  std::vector<SvgPath> paths;
  const std::regex path(
      "<path d=\"([^\"]*)\" (?:fill=\"none\" stroke=\"#([0-9a-f]{6})\" stroke-opacity=\"([0-9.]+)\" "
      "stroke-width=\"([0-9.]+)\"|fill=\"#([0-9a-f]{6})\" fill-opacity=\"([0-9.]+)\")");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const bool stroked = m[2].matched;
    paths.push_back({stroked, static_cast<uint32_t>(std::stoul(stroked ? m[2] : m[5], nullptr, 16)),
                     std::stof(stroked ? m[3] : m[6]), stroked ? std::stof(m[4]) : 0.0F, pathPoints(m[1])});
  }
  return paths;
}

std::vector<SvgText> svgTexts(const std::string& svg) {
  std::vector<SvgText> texts;
  const std::regex text(
      "<text x=\"([-0-9.]+)\" y=\"([-0-9.]+)\"[^>]* font-size=\"([0-9.]+)\"[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
    texts.push_back({std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]), (*it)[4]});
  return texts;
}

// Where the picture puts frequencies and levels (its stage: 20 Hz to 20 kHz logarithmic,
// 0 dB at the top to -84 dB at the bottom).
struct Axes {
  PictureLayout l;
  float x(double hertz) const {
    return l.stage.x + l.stage.w * static_cast<float>(std::log(hertz / 20) / std::log(1000.0));
  }
  float y(double db) const { return l.stage.y + l.stage.h * static_cast<float>(-db / 84); }
  double level(float y) const { return -84.0 * static_cast<double>((y - l.stage.y) / l.stage.h); }
};

// The plain strokes (not the glow's faint ones) of one colour's curve: their points.
std::vector<Point> curve(const std::vector<SvgPath>& paths, uint32_t rgb) {
  std::vector<Point> points;
  for (const SvgPath& p : paths)
    if (p.stroked && p.rgb == rgb && p.opacity >= 0.79F && p.points.size() > 2)
      points.insert(points.end(), p.points.begin(), p.points.end());
  return points;
}

// The curve's level at hertz: the point nearest its x, or the floor when none is within
// a point's spacing (the curve is not drawn there).
double levelAt(const std::vector<Point>& points, const Axes& axes, double hertz) {
  const float x = axes.x(hertz);
  const float spacing = axes.l.stage.w / 256.0F;
  double level = -84.0;
  float best = spacing;
  for (const Point& p : points)
    if (std::fabs(p.x - x) <= best) {
      best = std::fabs(p.x - x);
      level = axes.level(p.y);
    }
  return level;
}

int distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0})
    d += std::abs(static_cast<int>((a >> shift) & 0xFFU) - static_cast<int>((b >> shift) & 0xFFU));
  return d;
}

// Made as on a machine without a display.
class RenderPicture : public ::testing::Test {
protected:
  void SetUp() override {
#ifndef KIT_DUNLO_PICTURES
    GTEST_SKIP() << "dunlo built without the editor draws no pictures";
#endif
    char name[256];
    std::snprintf(name, sizeof name, "dunlo-picture-%d-%s", static_cast<int>(getpid()),
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  ToolRun render(const std::vector<std::string>& args) const {
    std::string command = "env -u DISPLAY " + kit::test::shellQuoted(KIT_DUNLO) + " render";
    for (const auto& a : args) command += " " + kit::test::shellQuoted(a);
    command += " --plugin " + kit::test::shellQuoted(KIT_DUNLO_CLAP);
    return kit::test::runTool(command, dir);
  }

  // seconds of mono float samples of f(t) at rate.
  fs::path writeMono(const std::string& name, int rate, double seconds,
                     const std::function<double(double)>& f) const {
    const fs::path path = dir / name;
    SF_INFO info{};
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    info.channels = 1;
    info.samplerate = rate;
    std::vector<float> data(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(f(static_cast<double>(i) / rate));
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, data.data(), static_cast<sf_count_t>(data.size()));
    sf_close(file);
    return path;
  }

  fs::path dir;
};

double sine(double hertz, double t) { return std::sin(2 * std::numbers::pi * hertz * t); }

TEST_F(RenderPicture, EachCurveKeepsItsLegendColourInThePngAsInTheSvg) {
  // A low note (harmonics added at 180 Hz, its own level turned down by Sub) and a high
  // one that passes as it is.
  const fs::path in =
      writeMono("two.wav", 48000, 3.0, [](double t) { return 0.5 * sine(60, t) + 0.25 * sine(1234, t); });
  for (const char* picture : {"two.svg", "two.png"}) {
    const ToolRun r = render(
        {in.string(), (dir / "out.wav").string(), "--set", "sub=-12 dB", "--plot", (dir / picture).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  const std::vector<SvgPath> paths = svgPaths(slurp(dir / "two.svg"));
  const kit::test::Png png = kit::test::loadPng(dir / "two.png");
  ASSERT_EQ(png.w, 1600);
  const Axes axes{pictureLayout(1600, 900)};
  // The legend's swatches, left to right, in the curves' colours, in both files.
  std::vector<const SvgPath*> swatches;
  for (const SvgPath& p : paths)
    if (!p.stroked && p.opacity == 1.0F && p.points.size() == 5 && p.points[0].y < axes.l.stage.y &&
        std::fabs(p.points[2].y - p.points[0].y) < 4.0F)
      swatches.push_back(&p);
  ASSERT_EQ(swatches.size(), 3u);
  std::sort(swatches.begin(), swatches.end(),
            [](const SvgPath* a, const SvgPath* b) { return a->points[0].x < b->points[0].x; });
  const uint32_t colours[] = {inputColour, outputColour, addedColour};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(swatches[i]->rgb, colours[i]) << i;
    const Point c{(swatches[i]->points[0].x + swatches[i]->points[1].x) / 2, swatches[i]->points[0].y + 1.5F};
    EXPECT_LE(distance(png.rgb(static_cast<int>(c.x * axes.l.scale), static_cast<int>(c.y * axes.l.scale)),
                       colours[i]),
              6)
        << i;
  }
  // Where each curve lies on top: the input at the low note (the output turned down
  // below it), the output at the high note, the harmonics at 180 Hz.
  const struct {
    uint32_t rgb;
    double hertz;
  } probes[] = {{inputColour, 60}, {outputColour, 1234}, {addedColour, 180}};
  const auto input = curve(paths, inputColour), output = curve(paths, outputColour);
  ASSERT_GT(levelAt(input, axes, 60), levelAt(output, axes, 60) + 6);
  for (const auto& probe : probes) {
    const std::vector<Point> points = curve(paths, probe.rgb);
    ASSERT_FALSE(points.empty()) << std::hex << probe.rgb;
    // The curve's core at its peak nearest the frequency: of the pixels around the tip and
    // down its sides, the one nearest its colour.
    const Point p = *std::min_element(points.begin(), points.end(), [&](Point a, Point b) {
      return std::fabs(a.x - axes.x(probe.hertz)) < std::fabs(b.x - axes.x(probe.hertz));
    });
    const int px = static_cast<int>(p.x * axes.l.scale), py = static_cast<int>(p.y * axes.l.scale);
    uint32_t core = png.rgb(px, py);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -2; dy <= 12; ++dy)
        if (const uint32_t c = png.rgb(px + dx, py + dy); distance(c, probe.rgb) < distance(core, probe.rgb))
          core = c;
    // Its own colour, not another curve's and not a glow run to white.
    for (const uint32_t other : colours) {
      if (other != probe.rgb) {
        EXPECT_LT(distance(core, probe.rgb), distance(core, other)) << std::hex << core;
      }
    }
    // The legend's colour at the curve's opacity over the dark stage: every channel the
    // same part of it (a glow adding up would run the channels to white unevenly).
    float lowest = 2.0F, highest = 0.0F;
    for (int shift : {16, 8, 0}) {
      const float part =
          static_cast<float>((core >> shift) & 0xFFU) / static_cast<float>((probe.rgb >> shift) & 0xFFU);
      lowest = std::min(lowest, part);
      highest = std::max(highest, part);
    }
    EXPECT_GT(lowest, 0.7F) << std::hex << core << " for " << probe.rgb;
    EXPECT_LT(highest, 1.03F) << std::hex << core << " for " << probe.rgb;
    EXPECT_LT(highest - lowest, 0.06F) << std::hex << core << " for " << probe.rgb;
  }
}

TEST_F(RenderPicture, ALowNoteStandsApartFromItsHarmonicsAndTheAddedAreDrawnOnlyWhereTheyAre) {
  for (const int rate : {48000, 96000}) {
    const fs::path in = writeMono("sixty.wav", rate, 3.0, [](double t) { return 0.5 * sine(60, t); });
    const ToolRun r =
        render({in.string(), (dir / "out.wav").string(), "--plot", (dir / "sixty.svg").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<SvgPath> paths = svgPaths(slurp(dir / "sixty.svg"));
    const Axes axes{pictureLayout(1600, 900)};
    const auto input = curve(paths, inputColour), added = curve(paths, addedColour);
    // The sine is one narrow peak, no hump from 20 to 600 Hz.
    EXPECT_NEAR(levelAt(input, axes, 60), -6.5, 2) << rate;
    EXPECT_LT(levelAt(input, axes, 30), levelAt(input, axes, 60) - 40) << rate;
    EXPECT_LT(levelAt(input, axes, 120), -70) << rate;
    // Peaks at the harmonics, dips between them. At the defaults Reach makes the odd ones
    // around 300 Hz (the 5th the strongest, about -8 dB) and no even ones.
    for (const double h : {180.0, 300.0, 420.0}) {
      EXPECT_GT(levelAt(added, axes, h), -40) << rate << " at " << h;
      EXPECT_LT(levelAt(added, axes, h + 30), levelAt(added, axes, h) - 20) << rate << " at " << h + 30;
      EXPECT_LT(levelAt(added, axes, h - 60), levelAt(added, axes, h) - 20) << rate << " at " << h - 60;
    }
    // Nothing is added far below the note, so nothing is drawn there.
    for (const Point& p : added) EXPECT_GT(p.x, axes.x(40)) << rate << ": " << axes.level(p.y) << " dB";
  }
}

TEST_F(RenderPicture, AxesSayHzAndDbOutsideTheFillThePhoneBandIsShadedAndThePresetNamed) {
  const fs::path in = writeMono("note.wav", 44100, 2.0, [](double t) { return 0.5 * sine(50, t); });
  const ToolRun r = render({in.string(), (dir / "out.wav").string(), "--preset", "Phone Rescue", "--plot",
                            (dir / "note.svg").string(), "--plot-size", "800x450"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string svg = slurp(dir / "note.svg");
  const std::vector<SvgText> texts = svgTexts(svg);
  const Axes axes{pictureLayout(800, 450)};
  const kit::glyph::Rect s = axes.l.stage;
  ASSERT_GT(texts.size(), 20u);
  for (const SvgText& t : texts) EXPECT_GE(t.size * axes.l.scale, 11.0F) << t.text;
  const auto find = [&](const std::string& text) {
    const auto it =
        std::find_if(texts.begin(), texts.end(), [&](const SvgText& t) { return t.text == text; });
    return it == texts.end() ? nullptr : &*it;
  };
  // Hz under the stage, at the ticks; dB left of it.
  for (const double hertz : {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 10000.0}) {
    const std::string label = hertz < 1000 ? std::to_string(static_cast<int>(hertz)) + " Hz"
                                           : std::to_string(static_cast<int>(hertz / 1000)) + " kHz";
    const SvgText* t = find(label);
    ASSERT_NE(t, nullptr) << label;
    EXPECT_GT(t->y - t->size / 2, s.y + s.h) << label;
    EXPECT_LT(std::fabs(t->x - axes.x(hertz)), 1.0F) << label;
  }
  for (const char* label : {"0 dB", "-24 dB", "-48 dB", "-72 dB"}) {
    const SvgText* t = find(label);
    ASSERT_NE(t, nullptr) << label;
    EXPECT_LT(t->x, s.x) << label;  // right-aligned left of the stage
  }
  EXPECT_NE(find("Phone 200 Hz"), nullptr);
  EXPECT_NE(find("Bass 140 Hz"), nullptr);
  EXPECT_NE(svg.find(">preset: Phone Rescue; settings: frequency=140 Hz"), std::string::npos);
  // The phone band: one faint fill over the stage's height from 200 Hz to 8 kHz.
  const std::vector<SvgPath> paths = svgPaths(svg);
  EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [&](const SvgPath& p) {
    if (p.stroked || p.opacity > 0.2F || p.points.size() != 5) return false;
    const auto [left, right] = std::minmax({p.points[0].x, p.points[1].x});
    const auto [top, bottom] = std::minmax({p.points[0].y, p.points[2].y});
    return std::fabs(left - axes.x(200)) < 1 && std::fabs(right - axes.x(8000)) < 1 && top == s.y &&
           bottom == s.y + s.h;
  }));
}

// The first figure of "phone band A dB -> B dB, +C dB" is the input's, the second the output's.
double phoneGain(const std::string& line) {
  double in = NAN, out = NAN;
  const size_t at = line.find("phone band ");
  if (at != std::string::npos) std::sscanf(line.c_str() + at, "phone band %lf dB -> %lf dB", &in, &out);
  return out - in;
}

TEST_F(RenderPicture, TheDemoShowsThePhonePresetsLiftInThePhoneBandAndNamesIt) {
  const ToolRun demo = render({"--demo", (dir / "demo.wav").string(), "--plot", (dir / "demo.svg").string()});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  EXPECT_GT(phoneGain(demo.out), 8.0) << demo.out;
  const std::string svg = slurp(dir / "demo.svg");
  EXPECT_NE(svg.find(">preset: Phone Rescue;"), std::string::npos);
  // The figure printed is the one the picture shows (its ">" escaped in the SVG).
  const size_t at = demo.out.find("phone band ");
  ASSERT_NE(at, std::string::npos);
  std::string figure = demo.out.substr(at, demo.out.find_first_of(";\n", at) - at);
  figure.replace(figure.find('>'), 1, "&gt;");
  EXPECT_NE(svg.find(">" + figure + "<"), std::string::npos) << figure;
  // A preset given is the one used.
  const ToolRun other = render({"--demo", (dir / "other.wav").string(), "--preset", "Upright", "--plot",
                                (dir / "other.svg").string()});
  ASSERT_EQ(other.exitCode, 0) << other.err;
  EXPECT_NE(slurp(dir / "other.svg").find(">preset: Upright;"), std::string::npos);
  EXPECT_LT(phoneGain(other.out), phoneGain(demo.out));
}

}  // namespace
