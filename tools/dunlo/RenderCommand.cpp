// dunlo render IN OUT: processes an audio file through the plug-in exactly as a host
// would (loaded through clap_entry, activated at the file's rate, fed in blocks), and
// writes the result aligned with the input: the latency is cut from the front and the
// end is flushed with silence. IN... --out-dir DIR renders a batch, --jobs files at
// once; --plot draws the spectra; dunlo render --demo OUT renders a built-in bass line.
#include <clap/clap.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/state/StateText.h"
#include "tools/dunlo/AudioFile.h"
#include "tools/dunlo/AverageSpectrum.h"
#include "tools/dunlo/Command.h"
#include "tools/dunlo/DemoBassLine.h"
#include "tools/dunlo/LoadedPlugin.h"
#include "tools/dunlo/OutputFormat.h"
#include "tools/dunlo/ParamKeys.h"
#include "tools/dunlo/PhoneBand.h"
#include "tools/dunlo/PluginPath.h"
#include "tools/dunlo/SpectrumPicture.h"
#include "tools/dunlo/StateOptions.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "product/dsp/SignalPath.h"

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
constexpr unsigned kMaxJobs = 64;

// A failed render: one line for standard error. A command line that cannot work is
// refused with status 2, before anything renders.
struct Failure {
  std::string message;
  int exitCode = 1;
};

struct Settings {
  fs::path pluginPath;
  std::string pluginId;
  std::vector<std::string> sets;  // "key=value"
  uint32_t block = kDefaultBlock;
  unsigned jobs = 1;             // files at once
  SampleRequest samples;         // --float, --bits, --quality
  bool strict = false;           // clipping fails the file
  std::optional<fs::path> plot;  // a picture (IN OUT) or a folder of them (--out-dir)
  int plotWidth = 1600, plotHeight = 900;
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

// Applies every --set as a host would, before activation: plain numbers as they stand,
// texts through the plug-in's own parser. Values outside a range are clamped; warnings,
// when given, collects the lines that say so.
void applySettings(host::PluginInstance& plugin, const std::vector<std::string>& sets,
                   std::vector<std::string>* warnings = nullptr) {
  if (sets.empty()) return;
  const std::vector<ParamKey> keys = parameterKeys(plugin);
  host::InputEvents events;
  for (const std::string& set : sets) {
    std::string error;
    const auto setting = readSetting(plugin, keys, set, error);
    if (!setting) throw Failure{"--set: " + error, 2};
    if (warnings && !setting->warning.empty()) warnings->push_back(setting->warning);
    events.paramValue(0, setting->key->info.id, setting->value);
  }
  host::OutputEvents out;
  plugin.flush(events, out);
}

// One bar for the whole batch on a terminal, redrawn by the main thread only.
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
  // Clears the bar before a line is printed; the next update draws it again.
  void clear() {
    if (shown_ && last_ >= 0) std::fprintf(stderr, "\r\033[K");
    last_ = -1;
  }
  ~Progress() { clear(); }

private:
  int64_t total_;
  bool shown_;
  int last_ = -1;
};

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// One file of a render. The main thread opens the files, creates the plug-in
// instance, gives it its state and activates it, as a host does; a job thread then
// only processes; the main thread deactivates and destroys the instance again.
struct Job {
  fs::path in, out;
  std::unique_ptr<AudioReader> reader;
  std::unique_ptr<AudioWriter> writer;
  std::unique_ptr<host::Host> host;
  std::unique_ptr<host::PluginInstance> plugin;
  bool clips = false;
  int64_t latency = 0;
  int64_t frames = 0;               // the input's length as far as it could be read before the render
  std::atomic<int64_t> written{0};  // frames, for the progress bar
  Summary summary;
  std::string writtenAs;  // "FLAC, 24 bit"
  std::string lowering;   // what to turn down when it clips: "amount (now 100 %) or sub (now 0.0 dB)"
  bool guardOff = false;  // the plug-in has a clip_guard and it is off
  std::string preset;     // the preset's name, when one was loaded
  std::string failure;    // empty while all is well
  std::thread thread;
  // With a picture: the three spectra, the Frequency and the settings that differ.
  fs::path picture;
  std::unique_ptr<AverageSpectrum> inputSpectrum, outputSpectrum, addedSpectrum;
  // The same settings at Amount 0: what the output would be without the harmonics, the
  // all-pass sum of the bands. Output less this is what was added; output less the input
  // would count the crossover's phase turn as harmonics too.
  std::unique_ptr<host::Host> referenceHost;
  std::unique_ptr<host::PluginInstance> reference;
  double frequency = 0;
  std::string frequencyText, settingsText;

  Job(fs::path from, fs::path to) : in(std::move(from)), out(std::move(to)) {
    std::string ignored;
    if (const auto probe = AudioReader::open(in, ignored)) frames = probe->frames();
  }
};

// The Frequency line's place, the "key=value" texts of the parameters away from their
// defaults, as the plug-in writes them.
void describeSettings(Job& job, const host::PluginInstance& plugin) {
  const std::vector<ParamKey> keys = parameterKeys(plugin);
  for (const ParamKey& key : keys) {
    const auto value = plugin.paramValue(key.info.id);
    if (!value || key.key != "frequency") continue;
    job.frequency = *value;
    job.frequencyText = plugin.valueText(key.info.id, *value).value_or("");
  }
  job.settingsText = changedSettings(plugin, keys);
}

// The controls that lower the output's peak, with their values now: an output level
// where the plug-in has one, then the harmonics' Amount and Reach (which raises the
// lowest notes' harmonics to the note's level) and the real lows' Sub (the measured
// ones; Character moves the peak either way).
std::string loweringAdvice(const host::PluginInstance& plugin) {
  std::vector<std::string> controls;
  for (const char* wanted : {"output", "amount", "reach", "sub"}) {
    for (const ParamKey& key : parameterKeys(plugin)) {
      if (key.key != wanted) continue;
      const auto value = plugin.paramValue(key.info.id);
      if (!value) continue;
      if (*value <= key.info.min_value) continue;  // already as low as it goes
      controls.push_back(key.key + " (now " + plugin.valueText(key.info.id, *value).value_or("?") + ")");
    }
  }
  std::string text;
  for (size_t i = 0; i < controls.size(); ++i)
    text += (i == 0 ? "" : i + 1 == controls.size() ? " or " : ", ") + controls[i];
  return text;
}

// Whether the plug-in has a clip_guard toggle that is off: the first thing to turn on.
bool clipGuardOff(const host::PluginInstance& plugin) {
  for (const ParamKey& key : parameterKeys(plugin))
    if (key.key == "clip_guard") return plugin.paramValue(key.info.id).value_or(1.0) < 0.5;
  return false;
}

// "the peak went 2.3 dB over full scale: turn on clip_guard (--set clip_guard=on), or
// lower output (now 0.0 dB), amount (now 100 %) or sub (now 0.0 dB) or turn the input
// down by 2.3 dB, or write floats (--float) to keep it"
std::string clippingAdvice(const Job& job) {
  const double over = 20.0 * std::log10(std::max(static_cast<double>(job.summary.peakOut), 1e-30));
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.1f dB", std::max(over, 0.05));
  std::string text = std::string("the peak went ") + figure + " over full scale: ";
  if (job.summary.peakIn >= 1.0f) text += "the input itself reaches full scale; ";
  if (job.guardOff) text += "turn on clip_guard (--set clip_guard=on), or ";
  text += "lower " + (job.lowering.empty() ? std::string() : job.lowering + ", or turn the input down by ") +
          figure + ", or write floats (--float) to keep the peaks";
  return text;
}

// A new instance given --state, --preset and the sets, activated at rate, as a host
// does on its main thread.
std::unique_ptr<host::PluginInstance> activatedInstance(const host::Module& module, host::Host& host,
                                                        const Settings& settings,
                                                        const std::vector<std::string>& sets,
                                                        const fs::path& in, int rate) {
  std::string error;
  auto plugin = host::PluginInstance::create(module, host.clapHost(), error, settings.pluginId);
  if (!plugin) throw Failure{"cannot create the plug-in: " + error};
  if (!applyStateOptions(*plugin, settings.options, error)) throw Failure{error};
  applySettings(*plugin, sets);
  if (!plugin->activate(rate, 1, settings.block)) {
    std::string message =
        in.string() + ": the plug-in cannot run at the file's sample rate of " + std::to_string(rate) + " Hz";
    if (!qor::SignalPath::supportsRate(rate))
      message += " (Dunlo runs at " + std::to_string(static_cast<int>(qor::SignalPath::minSampleRate)) +
                 " to " + std::to_string(static_cast<int>(qor::SignalPath::maxSampleRate)) + " Hz)";
    throw Failure{message};
  }
  return plugin;
}

void prepare(Job& job, const host::Module& module, const Settings& settings) {
  std::string error;
  job.reader = AudioReader::open(job.in, error);
  if (!job.reader) throw Failure{error};
  const AudioFormat source = job.reader->format();
  if (source.channels < 1 || source.channels > 2)
    throw Failure{job.in.string() + " has " + std::to_string(source.channels) +
                  " channels; only mono and stereo can be rendered"};
  if (sameFile(job.in, job.out)) throw Failure{"OUT is the input file: " + job.out.string()};
  std::error_code ec;
  if (fs::is_directory(job.out, ec)) throw Failure{"OUT is a folder: " + job.out.string()};

  // The file is made before the plug-in runs: a format, folder or disk that cannot
  // take it stops this file here.
  const OutputContainer* container = outputContainerFor(job.out);
  if (!container) throw Failure{unknownExtensionMessage(job.out), 2};
  const auto target = chooseOutputFormat(*container, source, settings.samples, error);
  if (!target) throw Failure{"cannot write " + job.out.string() + ": " + error};
  std::optional<double> compression;
  if (container->encoding == Encoding::lossy)
    compression = compressionLevel(target->format, settings.samples.quality.value_or(kDefaultQuality));
  job.writer = AudioWriter::create(job.out, *target, error, compression);
  if (!job.writer) throw Failure{error};
  job.clips = clipsAboveFullScale(target->format);
  job.writtenAs = describeOutput(target->format);
  if (compression) {
    char quality[32];
    std::snprintf(quality, sizeof quality, ", quality %g",
                  settings.samples.quality.value_or(kDefaultQuality));
    job.writtenAs += quality;
  }

  job.host = std::make_unique<host::Host>();
  job.plugin = activatedInstance(module, *job.host, settings, settings.sets, job.in, source.sampleRate);
  host::PluginInstance& plugin = *job.plugin;
  job.latency = plugin.latencySamples().value_or(0);
  describeSettings(job, plugin);
  job.lowering = loweringAdvice(plugin);
  job.guardOff = clipGuardOff(plugin);
  job.preset = presetNameOf(plugin);
  if (!job.picture.empty()) {
    for (auto* spectrum : {&job.inputSpectrum, &job.outputSpectrum, &job.addedSpectrum})
      *spectrum = std::make_unique<AverageSpectrum>(source.sampleRate, job.frames);
    const std::vector<ParamKey> keys = parameterKeys(plugin);
    if (std::any_of(keys.begin(), keys.end(), [](const ParamKey& key) { return key.key == "amount"; })) {
      job.referenceHost = std::make_unique<host::Host>();
      std::vector<std::string> sets = settings.sets;
      sets.emplace_back("amount=0");
      job.reference =
          activatedInstance(module, *job.referenceHost, settings, sets, job.in, source.sampleRate);
    }
  }
}

// On a job thread: the whole file through the activated instance. The output is
// aligned with the input: the latency is cut from the front and the end is flushed
// with silence.
void process(Job& job, uint32_t block, bool strict) {
  AudioReader& reader = *job.reader;
  host::PluginInstance& plugin = *job.plugin;
  const AudioFormat source = reader.format();
  const int channels = source.channels;
  const int64_t total = reader.frames();
  const int64_t latency = job.latency;
  host::AudioBuffers buffers = host::AudioBuffers::stereo(block);
  host::InputEvents noEvents;
  host::OutputEvents outEvents;
  std::vector<float> inBlock(static_cast<size_t>(block) * channels);
  std::vector<float> outBlock(static_cast<size_t>(block) * channels);
  Summary& summary = job.summary;
  summary.seconds = static_cast<double>(total) / source.sampleRate;
  PhoneBand phoneIn(source.sampleRate, channels), phoneOut(source.sampleRate, channels);
  const bool measures = job.inputSpectrum != nullptr;
  std::vector<float> monoIn(block), monoOut(block), added(block);
  host::AudioBuffers referenceBuffers = host::AudioBuffers::stereo(block);
  host::PluginInstance* reference = job.reference.get();
  // Processing starts and stops on this thread, also when a write fails.
  struct Processing {
    host::PluginInstance* instances[2];
    ~Processing() {
      for (auto* p : instances)
        if (p) p->stopProcessing();
    }
  } processing{{&plugin, reference}};
  plugin.startProcessing();
  if (reference) reference->startProcessing();
  int64_t processed = 0, written = 0;
  std::string error;
  while (written < total) {
    int64_t got = processed < total ? reader.read(inBlock.data(), block) : 0;
    if (got < 0) got = 0;
    phoneIn.add(inBlock.data(), got);
    if (measures) {
      for (int64_t i = 0; i < got; ++i) {
        const float* f = &inBlock[static_cast<size_t>(i) * channels];
        monoIn[static_cast<size_t>(i)] = channels == 1 ? f[0] : (f[0] + f[1]) * 0.5f;
      }
      job.inputSpectrum->add(monoIn.data(), got);
    }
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
    if (reference) {
      for (int c = 0; c < 2; ++c) std::copy_n(buffers.input(0, c), block, referenceBuffers.input(0, c));
      outEvents.clear();
      reference->process(referenceBuffers, block, noEvents, outEvents);
    }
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
        if (job.clips && std::fabs(v) > 1.0f) {
          ++summary.clipped;
          v = std::clamp(v, -1.0f, 1.0f);
        }
        outBlock[static_cast<size_t>(count) * channels + c] = v;
      }
    }
    phoneOut.add(outBlock.data(), count);
    if (measures) {
      // The harmonics added: the output less the reference's, both as written (mono).
      for (int64_t i = 0; i < count; ++i) {
        const float* f = &outBlock[static_cast<size_t>(i) * channels];
        const float out = channels == 1 ? f[0] : (f[0] + f[1]) * 0.5f;
        const auto at = static_cast<size_t>(first + i);
        const float without =
            reference ? (referenceBuffers.output(0, 0)[at] + referenceBuffers.output(0, 1)[at]) * 0.5f : out;
        monoOut[static_cast<size_t>(i)] = out;
        added[static_cast<size_t>(i)] = out - without;
      }
      job.outputSpectrum->add(monoOut.data(), count);
      job.addedSpectrum->add(added.data(), count);
    }
    if (count > 0 && !job.writer->write(outBlock.data(), count, error)) throw Failure{error};
    written += count;
    processed += block;
    job.written.store(written, std::memory_order_relaxed);
  }
  if (strict && summary.clipped > 0)
    throw Failure{job.out.string() + ": " + std::to_string(summary.clipped) +
                  " samples clipped (--strict), " + "so it was not written; " + clippingAdvice(job)};
  if (!job.writer->commit(error)) throw Failure{error};
  summary.phoneIn = phoneIn.rmsDb();
  summary.phoneOut = phoneOut.rmsDb();
}

// Back on the main thread: the instance is deactivated and destroyed, and a file that
// failed leaves no temporary file behind.
void finish(Job& job) {
  if (job.thread.joinable()) job.thread.join();
  for (auto* instance : {&job.plugin, &job.reference}) {
    if (*instance) (*instance)->deactivate();
    instance->reset();
  }
  job.host.reset();
  job.referenceHost.reset();
  job.writer.reset();
  job.reader.reset();
}

std::unique_ptr<host::Module> loadModule(const Settings& settings) {
  std::string error;
  auto module = host::Module::load(settings.pluginPath.string(), error);
  if (!module) throw Failure{"cannot load the plug-in " + settings.pluginPath.string() + ": " + error};
  return module;
}

fs::path dryPathFor(const fs::path& out) {
  return out.parent_path() / (out.stem().string() + "-dry" + out.extension().string());
}

// The dry bass line in OUT's file type, 24 bit where that is PCM; its folder is made.
void writeDemo(const fs::path& dry, const SampleRequest& samples) {
  const OutputContainer* container = outputContainerFor(dry);
  if (!container) throw Failure{unknownExtensionMessage(dry), 2};
  if (dry.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(dry.parent_path(), ec);
    if (ec && !fs::is_directory(dry.parent_path()))
      throw Failure{"cannot make the folder " + dry.parent_path().string() + ": " + ec.message()};
  }
  const DemoBassLine demo = makeDemoBassLine();
  std::string error;
  const AudioFormat source{SF_FORMAT_WAV | SF_FORMAT_PCM_24, DemoBassLine::channels,
                           DemoBassLine::sampleRate};
  const auto format = chooseOutputFormat(*container, source, samples, error);
  if (!format) throw Failure{"cannot write " + dry.string() + ": " + error};
  std::optional<double> compression;
  if (container->encoding == Encoding::lossy)
    compression = compressionLevel(format->format, samples.quality.value_or(kDefaultQuality));
  auto writer = AudioWriter::create(dry, *format, error, compression);
  if (!writer) throw Failure{error};
  if (!writer->write(demo.interleaved.data(),
                     static_cast<int64_t>(demo.interleaved.size() / DemoBassLine::channels), error))
    throw Failure{error};
  if (!writer->commit(error)) throw Failure{error};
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

void printSummary(const Job& job) {
  const fs::path& out = job.out;
  const Summary& s = job.summary;
  std::string energy = "n/a (silent input)";
  if (s.energyIn > 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f dB",
                  10.0 * std::log10(std::max(s.energyOut, 1e-300) / s.energyIn));
    energy = text;
  }
  std::string used = job.settingsText.empty() ? "the defaults" : job.settingsText;
  if (!job.preset.empty())
    used = "preset \"" + job.preset + "\"" + (job.settingsText.empty() ? "" : ", " + job.settingsText);
  std::printf(
      "%s: %.2f s, peak in %s, peak out %s, energy added %s, %lld %s clipped, %s; written as %s; settings: "
      "%s\n",
      out.string().c_str(), s.seconds, dbfs(s.peakIn).c_str(), dbfs(s.peakOut).c_str(), energy.c_str(),
      static_cast<long long>(s.clipped), s.clipped == 1 ? "sample" : "samples",
      phoneBandText(s.phoneIn, s.phoneOut).c_str(), job.writtenAs.c_str(), used.c_str());
}

SampleRequest sampleRequest(const ParsedOptions& options) {
  SampleRequest request;
  request.floatSamples = options.has("float");
  std::string error;
  if (const auto bits = options.number("bits", error)) {
    if (*bits != 16 && *bits != 24 && *bits != 32) throw Failure{"--bits takes 16, 24 or 32", 2};
    request.bits = static_cast<int>(*bits);
  } else if (!error.empty()) {
    throw Failure{error, 2};
  }
  if (const auto quality = options.number("quality", error)) {
    if (*quality < 0 || *quality > 10) throw Failure{"--quality takes 0 (smallest) to 10 (best)", 2};
    request.quality = *quality;
  } else if (!error.empty()) {
    throw Failure{error, 2};
  }
  return request;
}

// Before anything renders: OUT names a file type something writes, and the sample
// options fit it. A batch takes its names from its inputs: there a name nothing writes
// fails that file alone, and an option is refused only when it fits none of them
// (--quality for the lossy files of a mixed batch, --bits for the others).
void checkOutputs(const std::vector<fs::path>& outs, const SampleRequest& samples, bool batch) {
  // In a batch each option on its own: --quality, and --float or --bits.
  SampleRequest quality, sampleFormat = samples;
  quality.quality = samples.quality;
  sampleFormat.quality.reset();
  std::vector<SampleRequest> requests = {samples};
  if (batch) requests = {quality, sampleFormat};
  for (const SampleRequest& request : requests) {
    std::string problem;
    bool fits = false;
    for (const fs::path& out : outs) {
      const OutputContainer* container = outputContainerFor(out);
      if (!container) {
        if (!batch) throw Failure{unknownExtensionMessage(out), 2};
        continue;
      }
      const std::string why = requestProblem(*container, request);
      if (!why.empty() && !batch) throw Failure{why, 2};
      fits |= why.empty();
      if (problem.empty()) problem = why;
    }
    if (!fits && !problem.empty()) throw Failure{problem, 2};
  }
}

Settings readSettings(const ParsedOptions& options) {
  Settings settings;
  settings.pluginPath = options.value("plugin").value_or(defaultPluginPath().string());
  settings.pluginId = options.value("plugin-id").value_or("");
  settings.sets = options.all("set");
  for (const std::string& set : settings.sets)
    if (set.find('=') == std::string::npos)
      throw Failure{"--set: expected key=value, got \"" + set + "\"; give it as one word, e.g. --set " + set +
                        "=... or --set \"frequency=120 Hz\"",
                    2};
  settings.samples = sampleRequest(options);
  settings.strict = options.has("strict");
  if (const auto plot = options.value("plot")) settings.plot = *plot;
  if (const auto size = options.value("plot-size")) {
    int w = 0, h = 0;
    char end = 0;
    if (std::sscanf(size->c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192)
      throw Failure{"--plot-size must be WxH, each 64 to 8192 pixels, e.g. 1600x900; got " + *size};
    settings.plotWidth = w;
    settings.plotHeight = h;
  }
  settings.options = options;
  std::string error;
  if (const auto block = options.number("block", error)) {
    if (*block < 1 || *block > kMaxBlock || *block != std::floor(*block))
      throw Failure{"--block must be a whole number from 1 to 16384"};
    settings.block = static_cast<uint32_t>(*block);
  } else if (!error.empty()) {
    throw Failure{error};
  }
  if (const auto jobs = options.number("jobs", error)) {
    if (*jobs < 1 || *jobs > kMaxJobs || *jobs != std::floor(*jobs))
      throw Failure{"--jobs must be a whole number from 1 to " + std::to_string(kMaxJobs)};
    settings.jobs = static_cast<unsigned>(*jobs);
  } else if (!error.empty()) {
    throw Failure{error};
  } else {
    settings.jobs = std::clamp(std::thread::hardware_concurrency(), 1U, kMaxJobs);
  }
  return settings;
}

std::string lowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// After a file rendered, on the main thread (a PNG makes its GL context here).
PictureStatus writePicture(Job& job, const Settings& settings, std::string& error) {
  SpectrumPicture picture;
  picture.width = settings.plotWidth;
  picture.height = settings.plotHeight;
  picture.title = job.in.filename().string() + " through Dunlo";
  picture.input = job.inputSpectrum->points();
  picture.output = job.outputSpectrum->points();
  picture.harmonics = job.addedSpectrum->points();
  picture.frequency = job.frequency;
  picture.frequencyText = job.frequencyText;
  picture.settings = job.settingsText;
  picture.preset = job.preset;
  picture.phoneBand = phoneBandText(job.summary.phoneIn, job.summary.phoneOut);
  return writeSpectrumPicture(picture, job.picture, error);
}

struct Outcome {
  size_t failed = 0;     // files not rendered, or their picture not written
  size_t withoutGl = 0;  // rendered, but no PNG for want of GL
};

// Before anything renders: the state, the preset and every --set load into one
// instance, so a mistake stops the whole run and each clamped value is said once.
void checkSettings(const host::Module& module, const Settings& settings) {
  host::Host host;
  std::string error;
  auto plugin = host::PluginInstance::create(module, host.clapHost(), error, settings.pluginId);
  if (!plugin) throw Failure{"cannot create the plug-in: " + error};
  if (!applyStateOptions(*plugin, settings.options, error)) throw Failure{error, 2};
  std::vector<std::string> warnings;
  applySettings(*plugin, settings.sets, &warnings);
  for (const std::string& warning : warnings) std::fprintf(stderr, "dunlo render: %s\n", warning.c_str());
}

// Renders every job, settings.jobs at a time; prints one summary line per file as it
// ends (a failure as one line on standard error) and returns how many failed.
Outcome renderAll(std::vector<std::unique_ptr<Job>>& jobs, const Settings& settings,
                  const host::Module* module) {
  int64_t total = 0;
  for (auto& job : jobs) total += job->frames;
  Progress progress(total);
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<Job*> done;
  size_t next = 0, running = 0;
  Outcome outcome;
  int64_t settled = 0;  // frames of the files that ended
  const auto report = [&](Job& job) {
    finish(job);
    settled += job.frames;
    progress.clear();
    if (!job.failure.empty()) {
      std::fprintf(stderr, "dunlo render: %s\n", job.failure.c_str());
      ++outcome.failed;
      return;
    }
    printSummary(job);
    std::fflush(stdout);
    if (job.summary.clipped > 0)
      std::fprintf(stderr, "dunlo render: %s: %lld %s clipped; %s\n", job.out.string().c_str(),
                   static_cast<long long>(job.summary.clipped),
                   job.summary.clipped == 1 ? "sample" : "samples", clippingAdvice(job).c_str());
    if (job.picture.empty()) return;
    std::string error;
    const PictureStatus status = writePicture(job, settings, error);
    if (status == PictureStatus::written) return;
    std::fprintf(stderr, "dunlo render: %s\n", error.c_str());
    ++(status == PictureStatus::noGl ? outcome.withoutGl : outcome.failed);
  };
  while (next < jobs.size() || running > 0) {
    while (running < settings.jobs && next < jobs.size()) {
      Job& job = *jobs[next++];
      try {
        prepare(job, *module, settings);
      } catch (const Failure& failure) {
        job.failure = failure.message;
        report(job);
        continue;
      }
      ++running;
      job.thread = std::thread([&, block = settings.block, strict = settings.strict, j = &job] {
        try {
          process(*j, block, strict);
        } catch (const Failure& failure) {
          j->failure = failure.message;
        } catch (const std::exception& e) {  // e.g. out of memory: this file fails, the rest go on
          j->failure = j->in.string() + ": " + e.what();
        }
        const std::lock_guard lock(mutex);
        done.push_back(j);
        ended.notify_one();
      });
    }
    std::vector<Job*> now;
    {
      std::unique_lock lock(mutex);
      if (running > 0) ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return !done.empty(); });
      now.swap(done);
    }
    for (Job* job : now) {
      --running;
      report(*job);
    }
    int64_t frames = settled;
    for (size_t i = 0; i < next; ++i)
      if (jobs[i]->thread.joinable()) frames += jobs[i]->written.load(std::memory_order_relaxed);
    progress.update(frames);
  }
  return outcome;
}

// Where each job's picture goes: --plot itself for one file, one PNG per output in the
// --plot folder for a batch, and beside OUT for --demo (unless --plot names another).
void assignPictures(std::vector<std::unique_ptr<Job>>& jobs, const Settings& settings, bool demo,
                    bool batch) {
  if (demo && (settings.plot || picturesBuilt())) {
    jobs[0]->picture = settings.plot.value_or(fs::path(jobs[0]->out).replace_extension(".png"));
  } else if (!settings.plot) {
    return;
  } else if (batch) {
    const std::string ext = lowerExtension(*settings.plot);
    if (ext == ".png" || ext == ".svg")
      throw Failure{"--plot: with --out-dir it takes a folder for one PNG per file, and " +
                        settings.plot->string() + " names one picture; give a folder, e.g. --plot " +
                        fs::path(*settings.plot).replace_extension().string(),
                    2};
    std::error_code ec;
    fs::create_directories(*settings.plot, ec);
    if (!fs::is_directory(*settings.plot, ec))
      throw Failure{"--plot: with --out-dir it names a folder, and " + settings.plot->string() +
                    " cannot be one"};
    for (auto& job : jobs)
      job->picture = *settings.plot / fs::path(job->out.filename()).replace_extension(".png");
    return;
  } else {
    jobs[0]->picture = *settings.plot;
  }
  const std::string ext = lowerExtension(jobs[0]->picture);
  if (ext != ".png" && ext != ".svg")
    throw Failure{"--plot: the picture's name must end in .png or .svg: " + jobs[0]->picture.string(), 2};
}

// IN... --out-dir DIR: each input into DIR under its own name. Two inputs of the same
// name would overwrite each other's output: refused before anything is rendered.
std::vector<std::unique_ptr<Job>> batchJobs(const std::vector<std::string>& inputs, const fs::path& folder) {
  std::map<fs::path, fs::path> taken;  // output name -> the input that has it
  std::vector<std::unique_ptr<Job>> jobs;
  for (const std::string& input : inputs) {
    const fs::path in = input, name = in.filename();
    if (const auto [at, fresh] = taken.emplace(name, in); !fresh)
      throw Failure{at->second.string() + " and " + in.string() + " would both be written to " +
                    (folder / name).string()};
    jobs.push_back(std::make_unique<Job>(in, folder / name));
  }
  return jobs;
}

// Why the positional arguments do not fit, with the usage that does.
std::string usageProblem(const ParsedOptions& options, bool demo, bool batch) {
  const std::vector<std::string>& given = options.positional;
  std::string names;
  for (const std::string& name : given) names += (names.empty() ? "" : ", ") + name;
  if (demo)
    return batch ? "--demo renders one file, not a batch: usage: dunlo render --demo OUT"
                 : "usage: dunlo render --demo OUT";
  if (batch) return "no input given: usage: dunlo render IN... --out-dir DIR";
  if (given.empty()) return "usage: dunlo render IN OUT (or IN... --out-dir DIR, or --demo OUT)";
  if (given.size() == 1) return "no OUT given after " + given[0] + ": usage: dunlo render IN OUT";
  return std::to_string(given.size()) + " files given (" + names +
         ") where IN OUT takes two; render many with IN... --out-dir DIR";
}

}  // namespace

int runRender(const ParsedOptions& options) {
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  try {
    const bool demo = options.has("demo");
    // The demo shows the preset made for phones, unless told what to load.
    ParsedOptions used = options;
    if (demo && !used.has("preset") && !used.has("state")) used.values["preset"] = demoPreset;
    const Settings settings = readSettings(used);
    const auto outDir = options.value("out-dir");
    const size_t given = options.positional.size();
    if (demo ? given != 1 || outDir : outDir ? given < 1 : given != 2) {
      std::fprintf(stderr, "dunlo render: %s (dunlo render --help)\n",
                   usageProblem(options, demo, outDir.has_value()).c_str());
      return 2;
    }
    // The command line first (file types, options, the state, the preset and the sets),
    // then the files: a mistake leaves nothing behind.
    std::vector<std::unique_ptr<Job>> jobs;
    if (outDir) {
      jobs = batchJobs(options.positional, *outDir);
    } else if (!demo) {
      jobs.push_back(std::make_unique<Job>(options.positional[0], options.positional[1]));
    }
    std::vector<fs::path> outs;
    for (const auto& job : jobs) outs.push_back(job->out);
    if (demo) outs.emplace_back(options.positional[0]);
    checkOutputs(outs, settings.samples, outDir.has_value());
    const auto module = loadModule(settings);
    checkSettings(*module, settings);
    if (demo) {
      const fs::path out = options.positional[0];
      const fs::path dry = dryPathFor(out);
      writeDemo(dry, settings.samples);
      jobs.push_back(std::make_unique<Job>(dry, out));
    }
    if (outDir) {
      std::error_code ec;
      fs::create_directories(*outDir, ec);
      if (!fs::is_directory(*outDir, ec))
        throw Failure{"--out-dir: cannot make the folder " + *outDir + (ec ? ": " + ec.message() : "")};
    }
    assignPictures(jobs, settings, demo, outDir.has_value());
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = renderAll(jobs, settings, module.get());
    const size_t rendered = static_cast<size_t>(
        std::count_if(jobs.begin(), jobs.end(), [](const auto& job) { return job->failure.empty(); }));
    if (demo && rendered == 1) {
      std::printf("dry:      %s\nrendered: %s\n", fs::absolute(jobs[0]->in).string().c_str(),
                  fs::absolute(jobs[0]->out).string().c_str());
      if (!jobs[0]->picture.empty() && outcome.failed + outcome.withoutGl == 0)
        std::printf("picture:  %s\n", fs::absolute(jobs[0]->picture).string().c_str());
    }
    if (outDir) {
      double seconds = 0;
      for (const auto& job : jobs) seconds += job->summary.seconds;
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      std::printf("%zu %s: %zu rendered, %zu failed; %.1f s of audio in %.1f s\n", jobs.size(),
                  jobs.size() == 1 ? "file" : "files", rendered, jobs.size() - rendered, seconds,
                  took.count());
      if (settings.plot)
        std::printf("pictures: %s (one PNG per file)\n", fs::absolute(*settings.plot).string().c_str());
    }
    // 3: the audio is there but a PNG could not be drawn for want of GL.
    return outcome.failed > 0 ? 1 : outcome.withoutGl > 0 ? 3 : 0;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "dunlo render: %s\n", failure.message.c_str());
    return failure.exitCode;
  }
}

}  // namespace kit::dunlo
