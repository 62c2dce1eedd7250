// dunlo render, run as the real binary on temporary files with the built Dunlo.clap.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "product/dsp/SmallSpeaker.h"
#include "tests/PngFile.h"
#include "tests/ToolRun.h"
#include "tools/dunlo/SpectrumPicture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <complex>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kit::test::ToolRun;
const auto quote = kit::test::shellQuoted;

const auto slurp = kit::test::fileBytes;

class RenderTest : public ::testing::Test {
protected:
  void SetUp() override {
    char name[256];
    std::snprintf(name, sizeof name, "dunlo-render-%d-%s", static_cast<int>(getpid()),
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // env: words before the command, e.g. "env -u DISPLAY".
  ToolRun run(const std::vector<std::string>& args, const std::string& env = "") const {
    std::string command = env + " " + quote(KIT_DUNLO) + " render";
    bool hasPlugin = false;
    for (const auto& a : args) {
      command += ' ';
      command += quote(a);
      hasPlugin |= a.rfind("--plugin", 0) == 0;
    }
    if (!hasPlugin) {
      command += " --plugin ";
      command += quote(KIT_DUNLO_CLAP);
    }
    return kit::test::runTool(command, dir);
  }

  // Writes frames of f(channel, frame) as the given format.
  fs::path writeFile(const std::string& name, int format, int channels, int rate, int frames,
                     double (*f)(int, int, int)) const {
    const fs::path path = dir / name;
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c)
        data[static_cast<size_t>(i) * channels + c] = static_cast<float>(f(c, i, rate));
    sf_writef_float(file, data.data(), frames);
    sf_close(file);
    return path;
  }

  fs::path dir;
};

struct Audio {
  SF_INFO info{};
  std::vector<float> samples;  // interleaved
};

Audio readAudio(const fs::path& path) {
  Audio a;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &a.info);
  if (!file) return a;
  a.samples.resize(static_cast<size_t>(a.info.frames) * a.info.channels);
  sf_readf_float(file, a.samples.data(), a.info.frames);
  sf_close(file);
  return a;
}

// A bass at about -9 dBFS: at the defaults Reach lifts its 55 Hz harmonics to the note's
// level, and from about -5 dBFS up that clips.
double bass(int channel, int i, int rate) {
  const double t = static_cast<double>(i) / rate;
  return (channel == 0 ? 0.3 : 0.27) * std::sin(2 * std::numbers::pi * 55 * t) +
         0.06 * std::sin(2 * std::numbers::pi * 440 * t);
}
double loud(int, int i, int rate) {
  return 0.99 * std::sin(2 * std::numbers::pi * 60 * static_cast<double>(i) / rate);
}

// The magnitude in dB of the Small Speaker filter at f Hz, from its own sections.
double smallSpeakerResponse(double f, double rate) {
  qor::SmallSpeakerSections sections;
  qor::designSmallSpeaker(sections, rate);
  const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * f / rate);  // z^-1
  std::complex<double> h = 1.0;
  for (const auto& b : sections)
    h *= (double{b.b0} + double{b.b1} * z + double{b.b2} * z * z) /
         (1.0 + double{b.a1} * z + double{b.a2} * z * z);
  return 20 * std::log10(std::abs(h));
}

// The two figures of "phone band A dB -> B dB, +C dB" in a summary line.
std::pair<double, double> phoneBand(const std::string& line) {
  double in = NAN, out = NAN;
  const size_t at = line.find("phone band ");
  if (at != std::string::npos) std::sscanf(line.c_str() + at, "phone band %lf dB -> %lf dB", &in, &out);
  return {in, out};
}

double toneHertz = 100.0;
double tone(int, int i, int rate) { return 0.5 * std::sin(2 * std::numbers::pi * toneHertz * i / rate); }

// Starts dunlo render args with the built plug-in and its output discarded, in a child
// process of its own (for the tests that interrupt it).
pid_t startRender(std::vector<std::string> args) {
  args.insert(args.begin(), {"dunlo", "render"});
  for (const char* a : {"--plugin", KIT_DUNLO_CLAP}) args.emplace_back(a);
  const pid_t child = fork();
  if (child == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(KIT_DUNLO, argv.data());
    _exit(127);
  }
  return child;
}

size_t lineCount(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

TEST_F(RenderTest, KeepsLengthRateChannelsAndFormatAndPrintsOneSummaryLine) {
  struct Case {
    const char* in;
    int format, channels, rate;
    const char* out;
    int expectedFormat;
  };
  const Case cases[] = {
      {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, "a-out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 96000, "b-out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"c.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 22050, "c-out.AIF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
      {"d.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000, "d-out.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
  };
  for (const Case& c : cases) {
    const fs::path in = writeFile(c.in, c.format, c.channels, c.rate, 12345, bass);
    const ToolRun r = run({in.string(), (dir / c.out).string()});
    ASSERT_EQ(r.exitCode, 0) << c.in << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lineCount(r.out), 1u) << r.out;
    char duration[32];
    std::snprintf(duration, sizeof duration, ": %.2f s,", 12345.0 / c.rate);
    EXPECT_NE(r.out.find(duration), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("peak in"), std::string::npos);
    EXPECT_NE(r.out.find("energy added"), std::string::npos);
    const Audio a = readAudio(dir / c.out);
    EXPECT_EQ(a.info.frames, 12345) << c.in;
    EXPECT_EQ(a.info.channels, c.channels);
    EXPECT_EQ(a.info.samplerate, c.rate);
    EXPECT_EQ(a.info.format, c.expectedFormat) << c.in;
  }
  const fs::path in = writeFile("e.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 4800, bass);
  ASSERT_EQ(run({in.string(), (dir / "e-out.wav").string(), "--float"}).exitCode, 0);
  EXPECT_EQ(readAudio(dir / "e-out.wav").info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

TEST_F(RenderTest, OutputIsAlignedSoHqAtAmountZeroIsBitIdenticalAndBlocksDoNotMatter) {
  const fs::path in = writeFile("in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 20000, bass);
  ASSERT_EQ(run({in.string(), (dir / "off.wav").string(), "--set", "amount=0"}).exitCode, 0);
  const ToolRun hq = run({in.string(), (dir / "hq.wav").string(), "--set", "amount=0 %", "--set=hq=on"});
  ASSERT_EQ(hq.exitCode, 0) << hq.err;
  const Audio off = readAudio(dir / "off.wav"), on = readAudio(dir / "hq.wav");
  ASSERT_EQ(off.samples.size(), 40000u);
  EXPECT_EQ(off.samples, on.samples);
  // The latency really was in play: the end was flushed with silence, not cut.
  EXPECT_NE(on.samples[39999], 0.0f);

  ASSERT_EQ(
      run({in.string(), (dir / "b1.wav").string(), "--block", "1", "--set", "frequency=120 Hz"}).exitCode, 0);
  ASSERT_EQ(
      run({in.string(), (dir / "b2.wav").string(), "--block=16384", "--set", "frequency=120 Hz"}).exitCode,
      0);
  ASSERT_EQ(run({in.string(), (dir / "b3.wav").string()}).exitCode, 0);
  EXPECT_EQ(readAudio(dir / "b1.wav").samples, readAudio(dir / "b2.wav").samples);
  EXPECT_NE(readAudio(dir / "b1.wav").samples, readAudio(dir / "b3.wav").samples);  // --set took effect
}

TEST_F(RenderTest, MonoPlaysThroughBothChannelsAndComesBackMono) {
  const fs::path mono = writeFile("mono.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 9000, bass);
  const fs::path stereo = writeFile("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 9000,
                                    [](int, int i, int rate) { return bass(0, i, rate); });
  ASSERT_EQ(run({mono.string(), (dir / "m.wav").string()}).exitCode, 0);
  ASSERT_EQ(run({stereo.string(), (dir / "s.wav").string()}).exitCode, 0);
  const Audio m = readAudio(dir / "m.wav"), s = readAudio(dir / "s.wav");
  ASSERT_EQ(m.info.channels, 1);
  for (size_t i = 0; i < 9000; ++i) ASSERT_EQ(m.samples[i], s.samples[2 * i]) << i;
}

TEST_F(RenderTest, IntegerOutputClipsAndCountsInsteadOfWrapping) {
  const fs::path in = writeFile("loud.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 24000, loud);
  const ToolRun r = run({in.string(), (dir / "out.wav").string(), "--set", "amount=100"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(run({in.string(), (dir / "ref.wav").string(), "--set", "amount=100", "--float"}).exitCode, 0);
  const Audio clipped = readAudio(dir / "out.wav"), ref = readAudio(dir / "ref.wav");
  size_t over = 0;
  for (size_t i = 0; i < ref.samples.size(); ++i) {
    if (std::fabs(ref.samples[i]) > 1.0f) {
      ++over;
      ASSERT_GT(clipped.samples[i] * ref.samples[i], 0.99f) << i;  // pinned at full scale, same sign
    }
  }
  ASSERT_GT(over, 0u);
  EXPECT_NE(r.out.find(", " + std::to_string(over) + " samples clipped"), std::string::npos) << r.out;
}

TEST_F(RenderTest, DemoWritesTheDryLineBesideOutAndTheSameBytesEveryRun) {
  // The folders do not exist yet: the demo makes them, as the README's own path needs.
  const ToolRun a = run({"--demo", (dir / "one" / "demo.wav").string()});
  const ToolRun b = run({"--demo", (dir / "two" / "demo.wav").string()});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_NE(a.out.find((dir / "one" / "demo-dry.wav").string()), std::string::npos) << a.out;
  EXPECT_NE(a.out.find((dir / "one" / "demo.wav").string()), std::string::npos) << a.out;
  for (const char* name : {"demo.wav", "demo-dry.wav"}) {
    const std::string bytes = slurp(dir / "one" / name);
    EXPECT_GT(bytes.size(), 100000u) << name;
    EXPECT_EQ(bytes, slurp(dir / "two" / name)) << name;
  }
  EXPECT_NE(slurp(dir / "one" / "demo.wav"), slurp(dir / "one" / "demo-dry.wav"));
}

TEST_F(RenderTest, ErrorsAreOneLineANonZeroExitAndLeaveOutUntouched) {
  const fs::path in = writeFile("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 4800, bass);
  const fs::path floatIn = writeFile("float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 4800, bass);
  const fs::path three = writeFile("three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 48000, 4800, bass);
  std::ofstream(dir / "text.wav") << "not audio";
  std::ofstream(dir / "file.txt") << "a file, not a folder";
  fs::create_symlink(in, dir / "link.wav");
  const std::string existing = "existing output bytes";
  const fs::path out = dir / "out.wav";
  struct Case {
    std::vector<std::string> args;
    const char* problem;
  };
  const std::string o = out.string();
  const Case cases[] = {
      {{(dir / "missing.wav").string(), o}, "no such file"},
      {{(dir / "text.wav").string(), o}, "cannot read"},
      {{in.string(), o, "--bogus"}, "unknown option --bogus"},
      {{in.string(), o, "--set", "nope=1"}, "unknown key \"nope\""},
      {{in.string(), o, "--set", "hq=maybe"}, "cannot read the value \"maybe\""},
      {{in.string(), o, "--set", "frequency"}, "key=value"},
      {{in.string(), o, "--block", "0"}, "--block"},
      {{in.string(), o, "--block", "16385"}, "--block"},
      {{in.string(), o, "--block", "many"}, "--block"},
      {{floatIn.string(), (dir / "out.flac").string(), "--float"}, "FLAC cannot hold 32 bit float samples"},
      {{in.string(), in.string()}, "OUT is the input file"},
      {{in.string(), (dir / "link.wav").string()}, "OUT is the input file"},
      {{in.string(), (dir / "." / "in.wav").string()}, "OUT is the input file"},
      {{in.string(), (dir / "file.txt" / "out.wav").string()}, "cannot write"},
      {{in.string(), (dir / "no-such-folder" / "out.wav").string()}, "cannot write"},
      {{three.string(), o}, "3 channels"},
      {{in.string(), o, "--plugin", (dir / "file.txt").string()}, "cannot load the plug-in"},
      {{in.string()}, "usage"},
  };
  for (const Case& c : cases) {
    std::ofstream(out, std::ios::binary | std::ios::trunc) << existing;
    const ToolRun r = run(c.args);
    EXPECT_NE(r.exitCode, 0) << c.problem;
    EXPECT_EQ(lineCount(r.err), 1u) << c.problem << ": " << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.problem;
    EXPECT_EQ(slurp(out), existing) << c.problem;
    EXPECT_EQ(slurp(in).size(), fs::file_size(dir / "link.wav")) << c.problem;
  }
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

// A file at a rate the plug-in cannot run at fails like any other bad input: one line
// naming the file and its rate, status 1, no output; the ends of the range render.
TEST_F(RenderTest, RatesThePluginCannotRunAtAreRefusedNamingTheFileAndTheRate) {
  const fs::path out = dir / "out.wav";
  for (int rate : {999, 1536001, 4000000}) {
    const fs::path in = writeFile("at-" + std::to_string(rate) + ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2,
                                  rate, 4000, bass);
    const ToolRun r = run({in.string(), out.string()});
    EXPECT_EQ(r.exitCode, 1) << rate;
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(in.string() + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("sample rate of " + std::to_string(rate) + " Hz"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1000 to 1536000 Hz"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out)) << rate;
  }
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  for (int rate : {1000, 1536000}) {
    const fs::path in = writeFile("ok-" + std::to_string(rate) + ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2,
                                  rate, 4000, bass);
    const ToolRun r = run({in.string(), out.string()});
    EXPECT_EQ(r.exitCode, 0) << rate << r.err;
    EXPECT_EQ(readAudio(out).info.samplerate, rate);
  }
}

TEST_F(RenderTest, AnInterruptedRenderLeavesNoHalfFileAndTheOldOutIntact) {
  // Two minutes of audio one frame per call: long enough to interrupt.
  const fs::path in = writeFile("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 48000 * 120, bass);
  const fs::path out = dir / "out.wav";
  std::ofstream(out) << "old";
  const pid_t child = startRender({in.string(), out.string(), "--block", "1", "--set", "hq=on"});
  ASSERT_GE(child, 0);
  // Wait until the temporary file exists, then interrupt.
  bool started = false;
  for (int i = 0; i < 200 && !started; ++i) {
    usleep(20000);
    for (const auto& entry : fs::directory_iterator(dir))
      started |= entry.path().filename().string().find(".part") != std::string::npos;
  }
  EXPECT_TRUE(started);
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;
  EXPECT_EQ(slurp(out), "old");
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(RenderTest, ShowsAProgressBarOnlyOnATerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) for a terminal";
  const fs::path in = writeFile("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 48000, bass);
  const fs::path log = dir / "terminal.log";
  const std::string command =
      "script -qec " +
      quote(quote(KIT_DUNLO) + " render " + quote(in.string()) + " " + quote((dir / "out.wav").string()) +
            " --block 64 --plugin " + quote(KIT_DUNLO_CLAP)) +
      " /dev/null >" + quote(log.string()) + " </dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string seen = slurp(log);
  EXPECT_NE(seen.find("\rrendering ["), std::string::npos) << seen;
  EXPECT_NE(seen.find("100%"), std::string::npos);
  EXPECT_NE(seen.find("\r\033[K"), std::string::npos);  // the bar is cleared before the summary
  EXPECT_NE(seen.find("samples clipped"), std::string::npos);
  // Without a terminal (every other test) standard error stays empty.
  EXPECT_EQ(run({in.string(), (dir / "quiet.wav").string()}).err, "");
}

TEST_F(RenderTest, PhoneBandReadsLevelsThroughTheSmallSpeakerFilter) {
  // Amount 0 leaves the magnitude of every frequency unchanged (an all-pass of the bands),
  // so both figures are the tone's RMS level plus the filter's response at its frequency.
  for (const double hertz : {70.0, 1500.0}) {
    toneHertz = hertz;
    const fs::path in = writeFile("tone.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 96000, tone);
    const ToolRun r = run({in.string(), (dir / "out.wav").string(), "--set", "amount=0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const double expected = 20 * std::log10(0.5 / std::sqrt(2.0)) + smallSpeakerResponse(hertz, 48000);
    const auto [phoneIn, phoneOut] = phoneBand(r.out);
    // The filter's start from rest costs a little of the first cycles at 70 Hz.
    EXPECT_NEAR(phoneIn, expected, 0.3) << hertz << " Hz: " << r.out;
    EXPECT_NEAR(phoneOut, phoneIn, 0.05) << hertz << " Hz: " << r.out;
    EXPECT_NE(r.out.find(", +0.0 dB"), std::string::npos) << r.out;
  }
  // With Amount, the harmonics of a tone below the phone's corner come through: louder.
  toneHertz = 55.0;
  const fs::path in = writeFile("bass.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 96000, tone);
  const ToolRun r = run({in.string(), (dir / "out.wav").string(), "--set", "amount=80"});
  const auto [phoneIn, phoneOut] = phoneBand(r.out);
  EXPECT_GT(phoneOut, phoneIn + 6.0) << r.out;
}

// Several inputs: one instance per job, the outputs as if each file had been rendered alone.
TEST_F(RenderTest, ABatchEqualsSingleRendersAndReportsEachFileAndATotal) {
  struct Input {
    const char* name;
    int channels, rate, frames;
  };
  const Input inputs[] = {{"a.wav", 2, 48000, 30000},
                          {"b.flac", 1, 44100, 7000},
                          {"c.wav", 2, 96000, 50000},
                          {"d.aiff", 1, 22050, 1},
                          {"e.wav", 2, 48000, 12345}};
  std::vector<std::string> args;
  for (const Input& in : inputs) {
    const int format = std::string(in.name).ends_with(".flac")   ? SF_FORMAT_FLAC | SF_FORMAT_PCM_24
                       : std::string(in.name).ends_with(".aiff") ? SF_FORMAT_AIFF | SF_FORMAT_PCM_16
                                                                 : SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    args.push_back(writeFile(in.name, format, in.channels, in.rate, in.frames, bass).string());
    const ToolRun alone =
        run({args.back(), (dir / (std::string("alone-") + in.name)).string(), "--set=hq=on"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
  }
  for (const char* extra : {"--jobs=3", "--out-dir"}) args.push_back(extra);
  args.push_back((dir / "out").string());
  args.push_back("--set=hq=on");
  const ToolRun r = run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(lineCount(r.out), std::size(inputs) + 1) << r.out;
  EXPECT_NE(r.out.find("5 files: 5 rendered, 0 failed"), std::string::npos) << r.out;
  for (const Input& in : inputs) {
    EXPECT_NE(r.out.find((dir / "out" / in.name).string() + ": "), std::string::npos) << r.out;
    EXPECT_EQ(slurp(dir / "out" / in.name), slurp(dir / (std::string("alone-") + in.name))) << in.name;
  }
}

TEST_F(RenderTest, ABatchRefusesSharedNamesAndGoesOnPastFilesThatFail) {
  fs::create_directories(dir / "x");
  fs::create_directories(dir / "y");
  const fs::path one = writeFile("x/take.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 4800, bass);
  const fs::path two = writeFile("y/take.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 4800, bass);
  const ToolRun clash = run({one.string(), two.string(), "--out-dir", (dir / "clash").string()});
  EXPECT_EQ(clash.exitCode, 1);
  EXPECT_EQ(lineCount(clash.err), 1u) << clash.err;
  EXPECT_NE(clash.err.find("would both be written to"), std::string::npos) << clash.err;
  EXPECT_FALSE(fs::exists(dir / "clash"));  // nothing was rendered, no folder made

  std::ofstream(dir / "text.wav") << "not audio";
  const fs::path wide = writeFile("wide.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 48000, 4800, bass);
  const ToolRun r = run({one.string(), (dir / "text.wav").string(), (dir / "missing.wav").string(),
                         wide.string(), "--out-dir", (dir / "out").string(), "--jobs", "2"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(lineCount(r.err), 3u) << r.err;
  for (const char* problem : {"cannot read", "no such file", "3 channels"})
    EXPECT_NE(r.err.find(problem), std::string::npos) << problem << ": " << r.err;
  EXPECT_NE(r.out.find("4 files: 1 rendered, 3 failed"), std::string::npos) << r.out;
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(dir / "out")) written.push_back(entry.path().filename());
  EXPECT_EQ(written, std::vector<std::string>{"take.wav"});
  EXPECT_EQ(run({one.string(), "--out-dir", (dir / "out").string(), "--jobs", "0"}).exitCode, 1);
}

TEST_F(RenderTest, AnInterruptedBatchLeavesNoPartialFiles) {
  std::vector<std::string> inputs;
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
    inputs.push_back(writeFile(name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 48000 * 60, bass).string());
  const fs::path out = dir / "out";
  std::vector<std::string> args = inputs;
  for (const char* a : {"--jobs", "3", "--block", "1", "--out-dir"}) args.emplace_back(a);
  args.push_back(out.string());
  const pid_t child = startRender(args);
  ASSERT_GE(child, 0);
  const auto parts = [&] {
    size_t n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(out, ec))
      n += entry.path().filename().string().find(".part") != std::string::npos;
    return n;
  };
  for (int i = 0; i < 300 && parts() < 3; ++i) usleep(20000);
  EXPECT_EQ(parts(), 3u);  // three jobs at once
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;
  EXPECT_TRUE(fs::is_empty(out));
}

// Interrupts a batch of short files while outputs are being created, written, renamed
// and their temporary files freed on the main and the job threads, at several points:
// every time the program ends with 128 + SIGINT, no temporary file is left, and every
// output there is complete.
TEST_F(RenderTest, InterruptsWhileFilesComeAndGoLeaveOnlyCompleteOutputs) {
  std::vector<std::string> inputs;
  constexpr int kFrames = 24000;
  for (int i = 0; i < 48; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.wav", i);
    inputs.push_back(writeFile(name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, kFrames, bass).string());
  }
  int interrupted = 0;
  for (int after : {1, 3, 6, 10, 15}) {
    const fs::path out = dir / ("out" + std::to_string(after));
    std::vector<std::string> args = inputs;
    for (const char* a : {"--jobs", "4", "--block", "4", "--out-dir"}) args.emplace_back(a);
    args.push_back(out.string());
    const pid_t child = startRender(args);
    ASSERT_GE(child, 0);
    const auto entries = [&] {
      std::vector<fs::path> found;
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(out, ec)) found.push_back(entry.path());
      return found;
    };
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 3000 && !ended; ++i) {
      ended = waitpid(child, &status, WNOHANG) == child;
      if (!ended && entries().size() >= static_cast<size_t>(after)) break;
      usleep(2000);
    }
    if (ended) {  // the whole batch went by: nothing was interrupted
      EXPECT_EQ(entries().size(), inputs.size());
      continue;
    }
    kill(child, SIGINT);
    waitpid(child, &status, 0);
    ++interrupted;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;
    for (const fs::path& path : entries()) {
      EXPECT_EQ(path.filename().string().find(".part"), std::string::npos) << path;
      EXPECT_EQ(readAudio(path).info.frames, kFrames) << path;
    }
  }
  EXPECT_GT(interrupted, 0);  // the test's premise
}

#ifdef KIT_DUNLO_PICTURES
constexpr bool picturesBuilt = true;
#else
constexpr bool picturesBuilt = false;
#endif

// Pictures, made as on a machine without a display and under a decimal-comma locale.
const std::string headless = [] {
  std::string env = "env -u DISPLAY LC_ALL=de_DE.UTF-8";
#ifdef KIT_TEST_LOCALE_PATH
  env += " LOCPATH=" + kit::test::shellQuoted(KIT_TEST_LOCALE_PATH);
#endif
  return env;
}();

// Where the picture puts a frequency and a level, from its stage's rectangle: 20 Hz to
// 20 kHz logarithmic, 0 dB at the top to -84 dB at the bottom.
struct Axes {
  kit::dunlo::PictureLayout l;
  float x(double hertz) const {
    return l.stage.x + l.stage.w * static_cast<float>(std::log(hertz / 20) / std::log(1000.0));
  }
  float y(double db) const { return l.stage.y + l.stage.h * static_cast<float>(-db / 84); }
  double level(float y) const { return -84.0 * static_cast<double>((y - l.stage.y) / l.stage.h); }
};

uint32_t brightness(uint32_t rgb) { return std::max({rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF}); }

TEST_F(RenderTest, APngShowsTheSpectraAtTheToneTheGridAndTheFrequencyLine) {
  if (!picturesBuilt) GTEST_SKIP() << "dunlo built without the editor draws no pictures";
  toneHertz = 1500.0;  // clear of the 1 kHz grid line
  const fs::path in = writeFile("tone.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000, 96000, tone);
  const ToolRun r = run({in.string(), (dir / "out.wav").string(), "--set", "frequency=120 Hz", "--plot",
                         (dir / "tone.png").string(), "--plot-size", "1200x600"},
                        headless);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const kit::test::Png png = kit::test::loadPng(dir / "tone.png");
  ASSERT_EQ(png.w, 1200);
  ASSERT_EQ(png.h, 600);
  EXPECT_TRUE(png.opaque());
  const Axes axes{kit::dunlo::pictureLayout(1200, 600)};
  const auto at = [&](double hertz, double db) {
    return png.rgb(static_cast<int>(axes.x(hertz) * axes.l.scale),
                   static_cast<int>(axes.y(db) * axes.l.scale));
  };
  // A 0.5 sine reads about -6 dB: filled below, dark above (the phone band's faint shade
  // there); nothing far from it.
  const uint32_t shade = brightness(at(3000, -3));
  EXPECT_GT(brightness(at(1500, -20)), 60u) << std::hex << at(1500, -20);
  EXPECT_LE(brightness(at(1500, -1)), shade + 1) << std::hex << at(1500, -1);
  EXPECT_LE(brightness(at(4000, -40)), shade + 1) << std::hex << at(4000, -40);
  // The grid lines are faint greys at 100 Hz, 1 kHz and 10 kHz, black between them.
  for (const double hertz : {100.0, 10000.0}) {
    uint32_t line = 0;
    for (int dx = -1; dx <= 1; ++dx)
      line = std::max(line, brightness(png.rgb(static_cast<int>(axes.x(hertz) * axes.l.scale) + dx,
                                               static_cast<int>(axes.y(-3) * axes.l.scale))));
    EXPECT_GT(line, 12u) << hertz;
    EXPECT_LT(line, 60u) << hertz;
  }
  EXPECT_LT(shade, 24u);
  EXPECT_LT(brightness(at(30, -3)), shade) << "the phone band begins at 200 Hz";
  // The Frequency line in the accent at 120 Hz, not at the default 100 Hz.
  const auto brightestNear = [&](double hertz) {
    const int x = static_cast<int>((std::round(axes.x(hertz)) + 0.5F) * axes.l.scale);
    uint32_t best = 0;
    for (int dx = -2; dx <= 2; ++dx) {
      const uint32_t c = png.rgb(x + dx, static_cast<int>(axes.y(-3) * axes.l.scale));
      if (brightness(c) > brightness(best)) best = c;
    }
    return best;
  };
  const uint32_t accent = brightestNear(120);
  EXPECT_GT(accent >> 16, 140u) << std::hex << accent;
  EXPECT_GT(accent >> 16, (accent & 0xFF) + 40) << std::hex << accent;  // warm, not grey
  const uint32_t grid = brightestNear(100);  // no Frequency line at the default: the grid's faint grey
  EXPECT_LT(brightness(grid), 60u) << std::hex << grid;
  EXPECT_LT((grid >> 16) - (grid & 0xFF), 12u) << std::hex << grid;
  EXPECT_EQ(r.out.find("picture"), std::string::npos);  // only --demo names it
}

TEST_F(RenderTest, AnSvgHasTheCurvesGridAndLinesAsPathsWithPointsForDecimals) {
  if (!picturesBuilt) GTEST_SKIP() << "dunlo built without the editor draws no pictures";
  toneHertz = 1000.0;
  const fs::path in = writeFile("tone.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 88200, tone);
  const ToolRun r = run(
      {in.string(), (dir / "out.wav").string(), "--set", "amount=60", "--plot", (dir / "tone.SVG").string()},
      headless + " __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent");  // SVG needs no GL
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string svg = slurp(dir / "tone.SVG");
  EXPECT_NE(svg.find("width=\"1600\" height=\"900\""), std::string::npos);
  EXPECT_NE(svg.find("settings: amount=60 %"), std::string::npos);
  EXPECT_NE(svg.find("font-family=\"'JetBrains Mono', 'IBM Plex Sans', monospace\""), std::string::npos);
  const Axes axes{kit::dunlo::pictureLayout(1600, 900)};
  std::vector<std::vector<std::pair<float, float>>> strokes;  // of each stroked path, by colour below
  std::vector<std::string> colours;
  const std::regex path(
      "<path d=\"([^\"]*)\" fill=\"none\" stroke=\"(#[0-9a-f]{6})\" stroke-opacity=\"(0.45|0.80|1.00)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
    const std::string d = (*it)[1];
    EXPECT_EQ(d.find(','), std::string::npos) << d.substr(0, 80);
    std::vector<std::pair<float, float>> points;
    std::istringstream words(d);
    std::string command;
    float x = 0, y = 0;
    while (words >> command >> x >> y) points.emplace_back(x, y);
    strokes.push_back(points);
    colours.push_back((*it)[2]);
  }
  // The output's curve (the bright text colour, 256 points): about -6 dB at the tone.
  const auto output = std::find(colours.begin(), colours.end(), "#ece7e1");
  ASSERT_NE(output, colours.end());
  const auto& curve = strokes[static_cast<size_t>(output - colours.begin())];
  ASSERT_EQ(curve.size(), 256u);
  const auto nearest = [&](double hertz) {
    return *std::min_element(curve.begin(), curve.end(), [&](auto a, auto b) {
      return std::fabs(a.first - axes.x(hertz)) < std::fabs(b.first - axes.x(hertz));
    });
  };
  EXPECT_NEAR(axes.level(nearest(1000).second), -6.5, 1.5);
  EXPECT_LT(axes.level(nearest(5000).second), -70);
  // Vertical lines: the grid at 100, 1k and 10k, the Frequency line and the "Phone" mark.
  std::vector<float> verticals;
  for (const auto& points : strokes)
    if (points.size() == 2 && points[0].first == points[1].first) verticals.push_back(points[0].first);
  for (const double hertz : {100.0, 1000.0, 10000.0, 200.0})
    EXPECT_TRUE(std::any_of(verticals.begin(), verticals.end(), [&](float x) {
      return std::fabs(x - axes.x(hertz)) < 1.0F;
    })) << hertz;
}

TEST_F(RenderTest, WithoutGlTheAudioIsWrittenAndThePngFailsWithOneLineAndStatus3) {
  if (!picturesBuilt) GTEST_SKIP() << "dunlo built without the editor draws no pictures";
  const fs::path in = writeFile("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 4800, bass);
  // No EGL vendor library at all: as on a machine without any GL driver.
  const ToolRun r = run({in.string(), (dir / "out.wav").string(), "--plot", (dir / "in.png").string()},
                        "env -u DISPLAY __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(lineCount(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("cannot draw " + (dir / "in.png").string()), std::string::npos) << r.err;
  EXPECT_EQ(readAudio(dir / "out.wav").info.frames, 4800);
  EXPECT_FALSE(fs::exists(dir / "in.png"));
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(RenderTest, DemoWritesItsPictureBesideTheWavsAndABatchOnePerFile) {
  if (!picturesBuilt) GTEST_SKIP() << "dunlo built without the editor draws no pictures";
  const ToolRun demo = run({"--demo", (dir / "demo.wav").string()}, headless);
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  EXPECT_NE(demo.out.find("picture:  " + (dir / "demo.png").string()), std::string::npos) << demo.out;
  EXPECT_EQ(kit::test::loadPng(dir / "demo.png").w, 1600);

  const fs::path a = writeFile("a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 4800, bass);
  const fs::path b = writeFile("b.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 4800, bass);
  const ToolRun batch = run({a.string(), b.string(), "--out-dir", (dir / "out").string(), "--plot",
                             (dir / "pictures").string(), "--plot-size=640x360"},
                            headless);
  ASSERT_EQ(batch.exitCode, 0) << batch.err;
  for (const char* name : {"a.png", "b.png"})
    EXPECT_EQ(kit::test::loadPng(dir / "pictures" / name).w, 640) << name;
  EXPECT_NE(run({a.string(), (dir / "x.wav").string(), "--plot", (dir / "x.jpg").string()}).exitCode, 0);
  EXPECT_NE(run({a.string(), (dir / "x.wav").string(), "--plot-size", "12x9"}).exitCode, 0);
}
