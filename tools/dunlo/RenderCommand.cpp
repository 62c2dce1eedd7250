// dunlo render IN OUT: processes an audio file through the plug-in exactly as a host
// would (loaded through clap_entry, activated at the file's rate, fed in blocks), and
// writes the result aligned with the input: the latency is cut from the front and the
// end is flushed with silence. dunlo render --demo OUT renders a built-in bass line.
#include <clap/clap.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/dunlo/AudioFile.h"
#include "tools/dunlo/Command.h"
#include "tools/dunlo/DemoBassLine.h"
#include "tools/dunlo/LoadedPlugin.h"
#include "tools/dunlo/PhoneBand.h"
#include "tools/dunlo/PluginPath.h"
#include "tools/dunlo/StateOptions.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace kit::dunlo {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDefaultBlock = 512;
constexpr uint32_t kMaxBlock = 16384;

// A failed render: one line for standard error.
struct Failure {
  std::string message;
};

struct Settings {
  fs::path pluginPath;
  std::string pluginId;
  std::vector<std::string> sets;  // "key=value"
  uint32_t block = kDefaultBlock;
  bool floatOutput = false;
  ParsedOptions options;  // --state and --preset, loaded before --set
};

struct Summary {
  double seconds = 0;
  float peakIn = 0, peakOut = 0;
  double energyIn = 0, energyOut = 0;
  int64_t clipped = 0;
  double phoneIn = 0, phoneOut = 0;  // dB RMS through the Small Speaker filter
};

void onInterrupt(int signal) {
  removePendingTemporaryFiles();
  std::_Exit(128 + signal);
}

std::string dbfs(float peak) {
  if (peak <= 0.0f) return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(static_cast<double>(peak)));
  return text;
}

// The parameters' state keys: the parameter lines of the saved state come first, in
// parameter order. Falls back to the lower-case names with "_" for spaces.
std::vector<std::string> parameterKeys(const host::PluginInstance& plugin) {
  const uint32_t count = plugin.paramCount();
  std::vector<std::string> keys;
  if (const auto state = plugin.saveState(); state && state->rfind("kit-state 1", 0) == 0) {
    size_t at = state->find('\n');
    while (at != std::string::npos && keys.size() < count) {
      const size_t end = state->find('\n', at + 1);
      const std::string line = state->substr(at + 1, end == std::string::npos ? end : end - at - 1);
      const size_t equals = line.find('=');
      if (equals == std::string::npos) break;
      keys.push_back(line.substr(0, equals));
      at = end;
    }
  }
  if (keys.size() == count) return keys;
  keys.clear();
  for (uint32_t i = 0; i < count; ++i) {
    std::string key;
    if (const auto info = plugin.paramInfo(i)) {
      for (const char* c = info->name; *c && c < info->name + CLAP_NAME_SIZE; ++c)
        key += *c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    keys.push_back(key);
  }
  return keys;
}

// Applies every --set through the plug-in's own text parser, before activation.
void applySettings(host::PluginInstance& plugin, const std::vector<std::string>& sets) {
  if (sets.empty()) return;
  const std::vector<std::string> keys = parameterKeys(plugin);
  host::InputEvents events;
  for (const std::string& set : sets) {
    const size_t equals = set.find('=');
    if (equals == std::string::npos) throw Failure{"--set needs key=value, got \"" + set + "\""};
    const std::string key = set.substr(0, equals), text = set.substr(equals + 1);
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) throw Failure{"--set: unknown key \"" + key + "\""};
    const auto info = plugin.paramInfo(static_cast<uint32_t>(found - keys.begin()));
    const auto value = info ? plugin.textValue(info->id, text) : std::nullopt;
    if (!value || !std::isfinite(*value))
      throw Failure{"--set " + key + ": cannot read the value \"" + text + "\""};
    events.paramValue(0, info->id, *value);
  }
  host::OutputEvents out;
  plugin.flush(events, out);
}

class Progress {
public:
  explicit Progress(int64_t total) : total_(total), shown_(isatty(fileno(stderr)) != 0) {}
  void update(int64_t done) {
    if (!shown_ || total_ <= 0) return;
    const int percent = static_cast<int>(100 * std::min(done, total_) / total_);
    if (percent == last_) return;
    last_ = percent;
    const int bar = percent * 30 / 100;
    std::fprintf(stderr, "\rrendering [%.*s%*s] %3d%%", bar, "##############################", 30 - bar, "",
                 percent);
    std::fflush(stderr);
  }
  ~Progress() {
    if (shown_ && last_ >= 0) std::fprintf(stderr, "\r\033[K");
  }

private:
  int64_t total_;
  bool shown_;
  int last_ = -1;
};

std::unique_ptr<LoadedPlugin> loadPlugin(const Settings& settings) {
  auto loaded = std::make_unique<LoadedPlugin>();
  loaded->path = settings.pluginPath.string();
  std::string error;
  loaded->module = host::Module::load(loaded->path, error);
  if (!loaded->module) throw Failure{"cannot load the plug-in " + loaded->path + ": " + error};
  loaded->host = std::make_unique<host::Host>();
  loaded->instance =
      host::PluginInstance::create(*loaded->module, loaded->host->clapHost(), error, settings.pluginId);
  if (!loaded->instance) throw Failure{"cannot create the plug-in: " + error};
  return loaded;
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// Renders in to out; returns what the summary line reports.
Summary render(const fs::path& in, const fs::path& out, const Settings& settings) {
  std::string error;
  auto reader = AudioReader::open(in, error);
  if (!reader) throw Failure{error};
  const AudioFormat source = reader->format();
  if (source.channels < 1 || source.channels > 2)
    throw Failure{in.string() + " has " + std::to_string(source.channels) +
                  " channels; only mono and stereo can be rendered"};
  if (sameFile(in, out)) throw Failure{"OUT is the input file: " + out.string()};
  std::error_code ec;
  if (fs::is_directory(out, ec)) throw Failure{"OUT is a folder: " + out.string()};

  AudioFormat target = source;
  const int container = containerForExtension(out).value_or(source.format & SF_FORMAT_TYPEMASK);
  const int sampleFormat = settings.floatOutput ? SF_FORMAT_FLOAT : source.format & SF_FORMAT_SUBMASK;
  target.format = container | sampleFormat;
  const bool clips = isIntegerFormat(target.format);

  auto loaded = loadPlugin(settings);
  host::PluginInstance& plugin = *loaded->instance;
  if (std::string stateError; !applyStateOptions(plugin, settings.options, stateError))
    throw Failure{stateError};
  applySettings(plugin, settings.sets);
  if (!plugin.activate(source.sampleRate, 1, settings.block))
    throw Failure{"the plug-in refused to run at " + std::to_string(source.sampleRate) + " Hz"};
  plugin.startProcessing();
  const int64_t latency = plugin.latencySamples().value_or(0);

  auto writer = AudioWriter::create(out, target, error);
  if (!writer) throw Failure{error};

  const int channels = source.channels;
  const int64_t total = reader->frames();
  const uint32_t block = settings.block;
  host::AudioBuffers buffers = host::AudioBuffers::stereo(block);
  host::InputEvents noEvents;
  host::OutputEvents outEvents;
  std::vector<float> inBlock(static_cast<size_t>(block) * channels);
  std::vector<float> outBlock(static_cast<size_t>(block) * channels);
  Summary summary;
  summary.seconds = static_cast<double>(total) / source.sampleRate;
  Progress progress(total);
  PhoneBand phoneIn(source.sampleRate, channels), phoneOut(source.sampleRate, channels);
  int64_t processed = 0, written = 0;
  while (written < total) {
    int64_t got = processed < total ? reader->read(inBlock.data(), block) : 0;
    if (got < 0) got = 0;
    phoneIn.add(inBlock.data(), got);
    float *left = buffers.input(0, 0), *right = buffers.input(0, 1);
    for (uint32_t i = 0; i < block; ++i) {
      const bool have = i < got;
      left[i] = have ? inBlock[static_cast<size_t>(i) * channels] : 0.0f;
      right[i] = have ? inBlock[static_cast<size_t>(i) * channels + channels - 1] : 0.0f;
      if (have) {
        for (int c = 0; c < channels; ++c) {
          const float v = inBlock[static_cast<size_t>(i) * channels + c];
          summary.peakIn = std::max(summary.peakIn, std::fabs(v));
          summary.energyIn += static_cast<double>(v) * static_cast<double>(v);
        }
      }
    }
    outEvents.clear();
    plugin.process(buffers, block, noEvents, outEvents);
    // Output frame processed + i belongs to input frame processed + i - latency.
    const int64_t first = std::max<int64_t>(0, latency - processed);
    int64_t count = 0;
    for (int64_t i = first; i < block && written + count < total; ++i, ++count) {
      const float l = buffers.output(0, 0)[i], r = buffers.output(0, 1)[i];
      float frame[2] = {l, r};
      if (channels == 1) frame[0] = (l + r) * 0.5f;
      for (int c = 0; c < channels; ++c) {
        float v = frame[c];
        summary.peakOut = std::max(summary.peakOut, std::fabs(v));
        summary.energyOut += static_cast<double>(v) * static_cast<double>(v);
        if (clips && std::fabs(v) > 1.0f) {
          ++summary.clipped;
          v = std::clamp(v, -1.0f, 1.0f);
        }
        outBlock[static_cast<size_t>(count) * channels + c] = v;
      }
    }
    phoneOut.add(outBlock.data(), count);
    if (count > 0 && !writer->write(outBlock.data(), count))
      throw Failure{"cannot write " + out.string() + " (disk full?)"};
    written += count;
    processed += block;
    progress.update(written);
  }
  plugin.stopProcessing();
  plugin.deactivate();
  if (!writer->commit(error)) throw Failure{error};
  summary.phoneIn = phoneIn.rmsDb();
  summary.phoneOut = phoneOut.rmsDb();
  return summary;
}

std::string decibels(double db) {
  if (!std::isfinite(db)) return "-inf dB";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dB", db);
  return text;
}

// "phone band -38.1 dB -> -36.4 dB, +1.7 dB": how much louder the bass reads on a small
// speaker, the figure Amount is turned for.
std::string phoneBandText(double in, double out) {
  std::string text = "phone band " + decibels(in) + " -> " + decibels(out);
  if (std::isfinite(in) && std::isfinite(out)) {
    char change[32];
    const double gain = std::round((out - in) * 10.0) / 10.0;
    std::snprintf(change, sizeof change, ", %+.1f dB", gain == 0.0 ? 0.0 : gain);  // never "-0.0"
    text += change;
  }
  return text;
}

void printSummary(const fs::path& out, const Summary& s) {
  std::string energy = "n/a (silent input)";
  if (s.energyIn > 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f dB",
                  10.0 * std::log10(std::max(s.energyOut, 1e-300) / s.energyIn));
    energy = text;
  }
  std::printf("%s: %.2f s, peak in %s, peak out %s, energy added %s, %lld samples clipped, %s\n",
              out.string().c_str(), s.seconds, dbfs(s.peakIn).c_str(), dbfs(s.peakOut).c_str(),
              energy.c_str(), static_cast<long long>(s.clipped),
              phoneBandText(s.phoneIn, s.phoneOut).c_str());
}

fs::path dryPathFor(const fs::path& out) {
  return out.parent_path() / (out.stem().string() + "-dry" + out.extension().string());
}

void writeDemo(const fs::path& dry, bool floatSamples) {
  const auto container = containerForExtension(dry);
  if (!container)
    throw Failure{"--demo: OUT needs an extension that names the file type (.wav, .flac, .aiff)"};
  const DemoBassLine demo = makeDemoBassLine();
  AudioFormat format{*container | (floatSamples ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24), DemoBassLine::channels,
                     DemoBassLine::sampleRate};
  std::string error;
  auto writer = AudioWriter::create(dry, format, error);
  if (!writer) throw Failure{error};
  if (!writer->write(demo.interleaved.data(),
                     static_cast<int64_t>(demo.interleaved.size() / DemoBassLine::channels)))
    throw Failure{"cannot write " + dry.string()};
  if (!writer->commit(error)) throw Failure{error};
}

Settings readSettings(const ParsedOptions& options) {
  Settings settings;
  settings.pluginPath = options.value("plugin").value_or(defaultPluginPath().string());
  settings.pluginId = options.value("plugin-id").value_or("");
  settings.sets = options.all("set");
  settings.floatOutput = options.has("float");
  settings.options = options;
  std::string error;
  if (const auto block = options.number("block", error)) {
    if (*block < 1 || *block > kMaxBlock || *block != std::floor(*block))
      throw Failure{"--block must be a whole number from 1 to 16384"};
    settings.block = static_cast<uint32_t>(*block);
  } else if (!error.empty()) {
    throw Failure{error};
  }
  return settings;
}

}  // namespace

int runRender(const ParsedOptions& options) {
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  try {
    const Settings settings = readSettings(options);
    const bool demo = options.has("demo");
    const size_t wanted = demo ? 1 : 2;
    if (options.positional.size() != wanted) {
      std::fprintf(stderr, "dunlo render: %s\n",
                   demo ? "usage: dunlo render --demo OUT" : "usage: dunlo render IN OUT");
      return 2;
    }
    if (demo) {
      const fs::path out = options.positional[0];
      const fs::path dry = dryPathFor(out);
      writeDemo(dry, settings.floatOutput);
      const Summary summary = render(dry, out, settings);
      std::printf("dry:      %s\nrendered: %s\n", fs::absolute(dry).string().c_str(),
                  fs::absolute(out).string().c_str());
      printSummary(out, summary);
      return 0;
    }
    const fs::path out = options.positional[1];
    printSummary(out, render(options.positional[0], out, settings));
    return 0;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "dunlo render: %s\n", failure.message.c_str());
    return 1;
  }
}

}  // namespace kit::dunlo
