// dunlo render's file types, its errors and what it says about settings and clipping,
// run as the real binary on temporary files with the built Dunlo.clap.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "tests/ToolRun.h"

namespace fs = std::filesystem;

namespace {

using kit::test::ToolRun;
const auto quote = kit::test::shellQuoted;

const auto slurp = kit::test::fileBytes;

size_t lineCount(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

class RenderFormats : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dunlo-formats-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir / "locked", fs::perms::owner_all, ec);
    fs::remove_all(dir);
  }

  // dunlo render args with the built plug-in; prefix: words before the command.
  ToolRun run(const std::vector<std::string>& args, const std::string& prefix = "") const {
    std::string command = prefix + " " + quote(KIT_DUNLO) + " render --plugin " + quote(KIT_DUNLO_CLAP);
    for (const auto& a : args) {
      command += ' ';
      command += quote(a);
    }
    return kit::test::runTool(command, dir);
  }

  // A bass line of frames, in format at rate; amplitude 0.3 (which the defaults, Reach
  // 100 with it, leave below full scale) unless loud.
  fs::path writeInput(const std::string& name, int format, int channels, int rate, int frames,
                      double amplitude = 0.3) const {
    const fs::path path = dir / name;
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << name << ": " << sf_strerror(nullptr);
    if (!file) return path;
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c)
        data[static_cast<size_t>(i) * channels + c] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * 60 * i / rate) + 0.05 * std::sin(0.21 * i + c));
    sf_writef_float(file, data.data(), frames);
    sf_close(file);
    return path;
  }

  fs::path dir;
};

SF_INFO readInfo(const fs::path& path) {
  SF_INFO info{};
  if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info)) sf_close(file);
  return info;
}

// The first bytes that name each file type, at an offset.
struct Magic {
  size_t at;
  std::string bytes;
};

bool hasMagic(const std::string& file, const Magic& magic) {
  return file.size() >= magic.at + magic.bytes.size() &&
         file.compare(magic.at, magic.bytes.size(), magic.bytes) == 0;
}

}  // namespace

TEST_F(RenderFormats, EachExtensionWritesItsFileTypeAndEncodingReadBackByLibsndfile) {
  const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16, wav24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24,
            wavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  const struct Case {
    const char* out;
    int inFormat, channels, rate;
    std::vector<std::string> options;
    int expected;  // libsndfile container | encoding read back
    std::vector<Magic> magic;
  } cases[] = {
      {"a.wav", wav16, 2, 44100, {}, wav16, {{0, "RIFF"}, {8, "WAVE"}}},
      {"b.WAVE", wav24, 1, 48000, {}, wav24, {{0, "RIFF"}, {8, "WAVE"}}},
      {"c.flac", wav24, 2, 96000, {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, {{0, "fLaC"}}},
      {"d.flac", wavFloat, 2, 48000, {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, {{0, "fLaC"}}},  // FLAC has no
                                                                                             // float
      {"e.flac", wavFloat, 1, 48000, {"--bits", "16"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {{0, "fLaC"}}},
      {"f.aiff", wav16, 2, 22050, {}, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, {{0, "FORM"}, {8, "AIFF"}}},
      {"g.aif", wav16, 2, 48000, {"--float"}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, {{0, "FORM"}}},
      {"h.mp3", wav16, 2, 44100, {}, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, {{0, "\xFF\xFB"}}},
      {"i.MP3",
       wav24,
       1,
       22050,
       {"--quality", "3"},
       SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
       {{0, "\xFF\xF3"}}},
      {"j.ogg", wav24, 2, 96000, {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS, {{0, "OggS"}, {29, "vorbis"}}},
      {"k.oga", wav16, 1, 44100, {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS, {{0, "OggS"}, {29, "vorbis"}}},
      {"l.opus", wav16, 2, 48000, {}, SF_FORMAT_OGG | SF_FORMAT_OPUS, {{0, "OggS"}, {28, "OpusHead"}}},
      {"m.caf", wav24, 2, 48000, {}, SF_FORMAT_CAF | SF_FORMAT_PCM_24, {{0, "caff"}}},
      {"n.w64", wav16, 2, 48000, {"--bits", "32"}, SF_FORMAT_W64 | SF_FORMAT_PCM_32, {{0, "riff"}}},
      {"o.rf64", wav24, 2, 48000, {}, SF_FORMAT_RF64 | SF_FORMAT_PCM_24, {{0, "RF64"}, {8, "WAVE"}}},
      {"p.au", wav16, 2, 48000, {"--bits=24"}, SF_FORMAT_AU | SF_FORMAT_PCM_24, {{0, ".snd"}}},
      {"q.voc", wav16, 1, 48000, {}, SF_FORMAT_VOC | SF_FORMAT_PCM_16, {{0, "Creative Voice File"}}},
      {"r.sph", wav16, 1, 16000, {}, SF_FORMAT_NIST | SF_FORMAT_PCM_16, {{0, "NIST_1A"}}},
      {"s.pvf", wav16, 2, 48000, {}, SF_FORMAT_PVF | SF_FORMAT_PCM_16, {{0, "PVF1"}}},
      {"t.xi", wav16, 1, 44100, {}, SF_FORMAT_XI | SF_FORMAT_DPCM_16, {{0, "Extended Instrument: "}}},
      {"u.iff", wav16, 1, 44100, {}, SF_FORMAT_SVX | SF_FORMAT_PCM_16, {{0, "FORM"}, {8, "16SV"}}},
      {"v.mat", wav16, 2, 48000, {}, SF_FORMAT_MAT5 | SF_FORMAT_PCM_16, {{0, "MATLAB"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const fs::path in =
        writeInput(std::string("in-") + c.out + ".wav", c.inFormat, c.channels, c.rate, 24000);
    std::vector<std::string> args = {in.string(), (dir / c.out).string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const SF_INFO info = readInfo(dir / c.out);
    EXPECT_EQ(info.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.expected) << std::hex << info.format;
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.samplerate, c.rate);
    EXPECT_EQ(info.frames, 24000);
    const std::string bytes = slurp(dir / c.out);
    for (const Magic& m : c.magic) EXPECT_TRUE(hasMagic(bytes, m)) << "no \"" << m.bytes << "\" at " << m.at;
    EXPECT_NE(r.out.find("; written as "), std::string::npos) << r.out;
  }
}

TEST_F(RenderFormats, LossyInputsRenderToAnyTypeAndQualitySetsTheSize) {
  const fs::path wav = writeInput("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 96000);
  for (const char* lossy : {"in.mp3", "in.ogg", "in.opus"})
    ASSERT_EQ(run({wav.string(), (dir / lossy).string(), "--set", "amount=0"}).exitCode, 0) << lossy;
  const struct {
    const char* in;
    const char* out;
    int expected;
  } cases[] = {
      {"in.mp3", "from-mp3.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {"in.ogg", "from-ogg.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"in.opus", "from-opus.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
      {"in.mp3", "from-mp3.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
      {"in.ogg", "from-ogg.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
  };
  for (const auto& c : cases) {
    const ToolRun r = run({(dir / c.in).string(), (dir / c.out).string()});
    ASSERT_EQ(r.exitCode, 0) << c.out << ": " << r.err;
    const SF_INFO info = readInfo(dir / c.out);
    EXPECT_EQ(info.format, c.expected) << c.out;
    EXPECT_EQ(info.frames, 96000) << c.out;
    if (info.format == (SF_FORMAT_OGG | SF_FORMAT_VORBIS)) {
      EXPECT_NE(r.out.find("; written as Ogg Vorbis, quality 7;"), std::string::npos) << r.out;
    }
  }
  // Ten quality steps are ten sizes: the best is several times the smallest.
  for (const char* ext : {".mp3", ".ogg", ".opus"}) {
    const fs::path small = dir / (std::string("q0") + ext), large = dir / (std::string("q10") + ext);
    ASSERT_EQ(run({wav.string(), small.string(), "--quality", "0"}).exitCode, 0) << ext;
    ASSERT_EQ(run({wav.string(), large.string(), "--quality=10"}).exitCode, 0) << ext;
    EXPECT_GT(fs::file_size(large), 2 * fs::file_size(small)) << ext;
  }
}

// Every refusal is one line that names the file and the real cause; a command line that
// cannot work (a type nothing writes, options that do not fit it) stops with status 2
// before anything renders, and OUT is left as it was.
TEST_F(RenderFormats, RefusalsNameTheCauseAndTheFile) {
  const fs::path in = writeInput("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
  const fs::path at96 = writeInput("at96.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 96000, 9600);
  const fs::path at700k = writeInput("at700k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 700000, 7000);
  std::ofstream(dir / "file.txt") << "a file";
  const std::string d = dir.string();
  const struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> says;
  } cases[] = {
      {{in.string(), d + "/out.mp4"},
       2,
       {"nothing writes .mp4 files (" + d + "/out.mp4)", ".wav", ".mp3", ".opus"}},
      {{in.string(), d + "/out"}, 2, {"no extension on " + d + "/out", ".flac"}},
      {{in.string(), d + "/out.opus"},
       1,
       {d + "/out.opus", "Ogg Opus takes 8000, 12000, 16000, 24000 or 48000 Hz, not 44100 Hz"}},
      {{at96.string(), d + "/out.mp3"}, 1, {d + "/out.mp3", "MP3 takes", "not 96000 Hz"}},
      {{in.string(), d + "/out.htk"}, 1, {d + "/out.htk", "HTK cannot hold 2 channels"}},
      {{at700k.string(), d + "/out.flac"}, 1, {d + "/out.flac", "FLAC takes up to 655350 Hz, not 700000 Hz"}},
      {{in.string(), d + "/out.flac", "--bits", "32"}, 1, {"FLAC cannot hold 32 bit samples (--bits 32)"}},
      {{in.string(), d + "/out.flac", "--float"},
       1,
       {"FLAC cannot hold 32 bit float samples (--float); it takes 8 bit, 16 bit or 24 bit"}},
      {{in.string(), d + "/out.wav", "--bits", "20"}, 2, {"--bits takes 16, 24 or 32"}},
      {{in.string(), d + "/out.wav", "--bits", "16", "--float"}, 2, {"give one"}},
      {{in.string(), d + "/out.mp3", "--bits", "16"}, 2, {"MP3 is lossy and sets its own"}},
      {{in.string(), d + "/out.wav", "--quality", "5"}, 2, {"--quality is for the lossy files", "WAV"}},
      {{in.string(), d + "/out.ogg", "--quality", "11"}, 2, {"--quality takes 0 (smallest) to 10 (best)"}},
      {{in.string(), d + "/missing/out.wav"},
       1,
       {"cannot write " + d + "/missing/out.wav: the folder " + d + "/missing does not exist"}},
      {{in.string(), d + "/file.txt/out.wav"}, 1, {d + "/file.txt is not a folder"}},
      {{"--demo", d + "/demo.aac"}, 2, {"nothing writes .aac"}},
      {{"--demo", d + "/demo/x.wav", "--set", "amout=3"}, 2, {"unknown key \"amout\""}},
      {{in.string(), d + "/a.wav", d + "/b.wav"},
       2,
       {"3 files given", "render many with IN... --out-dir DIR"}},
      {{in.string()}, 2, {"no OUT given after " + in.string()}},
      {{"--set", "amount", "70", in.string(), d + "/out.wav"},
       2,
       {"--set: expected key=value, got \"amount\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    EXPECT_EQ(r.out, "");
    for (const std::string& text : c.says)
      EXPECT_NE(r.err.find(text), std::string::npos) << text << " in " << r.err;
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "in.wav" || name == "at96.wav" || name == "at700k.wav" || name == "file.txt") << name;
  }
}

// A folder that refuses the file and a disk that fills up: each named, and no file
// left behind. The disk is a small tmpfs in a mount namespace of its own.
TEST_F(RenderFormats, AFolderThatCannotBeWrittenAndAFullDiskAreNamedAndLeaveNoFile) {
  const fs::path in = writeInput("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, 48000 * 4);
  if (geteuid() != 0) {
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const ToolRun r = run({in.string(), (dir / "locked" / "out.wav").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the folder " + (dir / "locked").string() + " is not writable"), std::string::npos)
        << r.err;
  }
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no mount namespace for a small disk";
  fs::create_directories(dir / "small");
  const std::string small = quote((dir / "small").string());
  const auto onSmallDisk = [&](const std::string& then, const std::vector<std::string>& args) {
    std::string command = quote(KIT_DUNLO) + " render --plugin " + quote(KIT_DUNLO_CLAP);
    for (const auto& a : args) {
      command += ' ';
      command += quote(a);
    }
    return kit::test::runTool("unshare -rm sh -c " + quote("mount -t tmpfs -o size=256k tmpfs " + small +
                                                           then + " && exec " + command),
                              dir);
  };
  for (const char* name : {"out.wav", "out.flac"}) {
    const ToolRun full = onSmallDisk("", {in.string(), (dir / "small" / name).string()});
    EXPECT_EQ(full.exitCode, 1) << name;
    EXPECT_NE(full.err.find("cannot write " + (dir / "small" / name).string() + ": the disk is full"),
              std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("the unfinished file was removed"), std::string::npos) << full.err;
  }
  const ToolRun readOnly =
      onSmallDisk(" && mount -o remount,ro " + small, {in.string(), (dir / "small" / "out.wav").string()});
  EXPECT_EQ(readOnly.exitCode, 1);
  EXPECT_NE(readOnly.err.find("the folder " + (dir / "small").string() + " is on a read-only file system"),
            std::string::npos)
      << readOnly.err;
  // The tmpfs went with its namespace; the folder beneath stayed empty.
  EXPECT_TRUE(fs::is_empty(dir / "small"));
}

TEST_F(RenderFormats, SettingsAreEchoedClampedWithAWarningAndTakenInAnySpelling) {
  const fs::path in = writeInput("in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 9600);
  const ToolRun plain = run({in.string(), (dir / "plain.wav").string()});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("; written as WAV, 32 bit float; settings: the defaults\n"), std::string::npos)
      << plain.out;

  const ToolRun over = run({in.string(), (dir / "over.wav").string(), "--set", "frequency=300", "--set",
                            "Small Speaker=on", "--set", "SUB=-80 dB"});
  ASSERT_EQ(over.exitCode, 0) << over.err;
  EXPECT_EQ(over.err,
            "dunlo render: frequency=300 Hz is above 200 Hz; using 200 Hz\n"
            "dunlo render: sub=-80 dB is below -60 dB (-inf dB); using -60 dB (-inf dB)\n");
  EXPECT_NE(over.out.find("settings: frequency=200 Hz, sub=-inf dB, small_speaker=On\n"), std::string::npos)
      << over.out;
  ASSERT_EQ(run({in.string(), (dir / "exact.wav").string(), "--set", "frequency=200", "--set",
                 "small_speaker=1", "--set", "sub=-60"})
                .exitCode,
            0);
  EXPECT_EQ(slurp(dir / "over.wav"), slurp(dir / "exact.wav"));

  const ToolRun preset = run({in.string(), (dir / "preset.wav").string(), "--preset", "PHONE RESCUE"});
  ASSERT_EQ(preset.exitCode, 0) << preset.err;
  EXPECT_NE(preset.out.find("settings: preset \"Phone Rescue\", frequency=140 Hz, amount=55 %"),
            std::string::npos)
      << preset.out;

  const struct {
    const char* set;
    const char* says;
  } mistakes[] = {
      {"amout=70",
       "unknown key \"amout\"; did you mean \"amount\"? (the keys: frequency, amount, character, sub, "
       "tone, hq, small_speaker, mix, delta, output, clip_guard, match, mono_bass, reach)"},
      {"speaker=on", "did you mean \"small_speaker\"?"},
      {"hq=maybe", "hq: cannot read the value \"maybe\" (one of Off, On)"},
      {"frequency=low", "frequency: cannot read the value \"low\" (a number from 40 Hz to 200 Hz)"},
  };
  for (const auto& m : mistakes) {
    const ToolRun r = run({in.string(), (dir / "x.wav").string(), "--set", m.set});
    EXPECT_EQ(r.exitCode, 2) << m.set;
    EXPECT_NE(r.err.find(m.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "x.wav"));
  }
}

TEST_F(RenderFormats, ClippingSaysByHowMuchAndWhatToLowerAndStrictFailsTheFile) {
  const fs::path in = writeInput("hot.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 24000, 0.9);
  const ToolRun r = run({in.string(), (dir / "out.wav").string(), "--set", "amount=100"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(lineCount(r.err), 1u) << r.err;
  double peak = 0;
  ASSERT_EQ(std::sscanf(r.out.substr(r.out.find("peak out ")).c_str(), "peak out %lf dBFS", &peak), 1)
      << r.out;
  ASSERT_GT(peak, 0.0);
  char over[64];
  std::snprintf(over, sizeof over, "the peak went %.1f dB over full scale", peak);
  EXPECT_NE(r.err.find(over), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("turn on clip_guard (--set clip_guard=on), or lower output (now 0.0 dB), amount (now "
                       "100 %), reach (now 100 %) or sub (now 0.0 dB)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("--float"), std::string::npos) << r.err;

  std::ofstream(dir / "kept.wav") << "old";
  const ToolRun strict = run({in.string(), (dir / "kept.wav").string(), "--set", "amount=100", "--strict"});
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_NE(strict.err.find("samples clipped (--strict), so it was not written"), std::string::npos)
      << strict.err;
  EXPECT_EQ(slurp(dir / "kept.wav"), "old");
  // What the advice says works: Clip Guard alone, or Output, or Amount, Reach and Sub,
  // and nothing clips, strict or not; the summary's peak is the one after the guard.
  // Reach 100 lifts this 60 Hz note's harmonics to its level: the peak goes 8.2 dB over.
  for (const char* fix : {"clip_guard=on", "output=-9 dB"}) {
    const ToolRun fixed =
        run({in.string(), (dir / "kept.wav").string(), "--set", "amount=100", "--set", fix, "--strict"});
    EXPECT_EQ(fixed.exitCode, 0) << fix << ": " << fixed.err;
    EXPECT_NE(fixed.out.find(" 0 samples clipped"), std::string::npos) << fixed.out;
    EXPECT_NE(fixed.out.find(std::string(fix).substr(0, std::string(fix).find('='))), std::string::npos)
        << fixed.out;
  }
  const ToolRun guarded =
      run({in.string(), (dir / "kept.wav").string(), "--set", "amount=100", "--set", "clip_guard=on"});
  double guardedPeak = 0;
  ASSERT_EQ(std::sscanf(guarded.out.substr(guarded.out.find("peak out ")).c_str(), "peak out %lf dBFS",
                        &guardedPeak),
            1)
      << guarded.out;
  EXPECT_LE(guardedPeak, -0.3) << guarded.out;
  const ToolRun lowered = run({in.string(), (dir / "kept.wav").string(), "--set", "amount=60", "--set",
                               "sub=-3", "--set", "reach=0", "--strict"});
  EXPECT_EQ(lowered.exitCode, 0) << lowered.err;
  EXPECT_NE(lowered.out.find(" 0 samples clipped"), std::string::npos) << lowered.out;
  // Floats keep the peaks: nothing to clip.
  EXPECT_EQ(
      run({in.string(), (dir / "float.wav").string(), "--set", "amount=100", "--float", "--strict"}).exitCode,
      0);
}

TEST_F(RenderFormats, ABatchPlotIsAFolderAndOneFileIsOneFile) {
  const fs::path in = writeInput("take.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 4800);
  const ToolRun png =
      run({in.string(), "--out-dir", (dir / "out").string(), "--plot", (dir / "p4.png").string()});
  EXPECT_EQ(png.exitCode, 2);
  EXPECT_NE(
      png.err.find("with --out-dir it takes a folder for one PNG per file, and " + (dir / "p4.png").string() +
                   " names one picture; give a folder, e.g. --plot " + (dir / "p4").string()),
      std::string::npos)
      << png.err;
  EXPECT_FALSE(fs::exists(dir / "p4.png"));
  EXPECT_FALSE(fs::exists(dir / "out" / "take.wav"));
  EXPECT_EQ(
      run({in.string(), "--out-dir", (dir / "out").string(), "--plot", (dir / "p.SVG").string()}).exitCode,
      2);

  const ToolRun one = run({in.string(), "--out-dir", (dir / "out").string()});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_NE(one.out.find("\n1 file: 1 rendered, 0 failed;"), std::string::npos) << one.out;
}

// A batch keeps each input's name and so its file type; an option that fits some of the
// files applies to those.
TEST_F(RenderFormats, ABatchWritesEachFileInItsOwnTypeAndAppliesTheOptionsThatFit) {
  const fs::path wav = writeInput("a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, 4800);
  ASSERT_EQ(run({wav.string(), (dir / "b.mp3").string()}).exitCode, 0);
  const fs::path flac = writeInput("c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 44100, 4410);
  const std::vector<std::string> inputs = {wav.string(), (dir / "b.mp3").string(), flac.string()};
  std::vector<std::string> args = inputs;
  for (const char* a : {"--out-dir", "out", "--quality", "9", "--bits", "16"}) args.emplace_back(a);
  args[4] = (dir / "out").string();
  const ToolRun r = run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readInfo(dir / "out" / "a.wav").format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(readInfo(dir / "out" / "b.mp3").format, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
  EXPECT_EQ(readInfo(dir / "out" / "c.flac").format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  // --quality fits none of these: refused before anything renders.
  const ToolRun none =
      run({wav.string(), flac.string(), "--out-dir", (dir / "none").string(), "--quality", "9"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("--quality is for the lossy files"), std::string::npos) << none.err;
  EXPECT_FALSE(fs::exists(dir / "none"));
}
