/*
 * Picks the libsndfile container and sample format for an output file, and words the refusal when
 * there is none. A file name's extension leads through outputContainerFor to a row of one static
 * table; requestProblem weighs the sample options against that row, and chooseOutputFormat tries
 * formats against the source's channels and rate. libsndfile's own format check, called through
 * holds, decides what a container takes, with rate limits added for MP3, Opus and FLAC.
 * chooseOutputFormat does not repeat the tests of requestProblem: for a lossy row it ignores the
 * sample options.
 */
#include "tools/dunlo/OutputFormat.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace kit::dunlo {

namespace {

// The rates the lossy encoders take; libsndfile refuses others only once the file is open.
constexpr int kMp3Rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr int kOpusRates[] = {8000, 12000, 16000, 24000, 48000};

// The plain sample formats, in the order they are offered in messages.
constexpr int kPlainFormats[] = {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16, SF_FORMAT_PCM_24,
                                 SF_FORMAT_PCM_32, SF_FORMAT_FLOAT,  SF_FORMAT_DOUBLE};

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// can have for bytes outside ASCII.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Asks libsndfile whether the container and sample format go together at the source's channel
// count and rate. format must carry both parts, major and subtype; no file is touched.
bool holds(int format, const AudioFormat& source) {
  SF_INFO info{};
  info.format = format;
  info.channels = source.channels;
  info.samplerate = source.sampleRate;
  return sf_format_check(&info) != 0;
}

bool isLossyCodec(int sampleFormat) {
  switch (sampleFormat) {
  case SF_FORMAT_VORBIS:
  case SF_FORMAT_OPUS:
  case SF_FORMAT_MPEG_LAYER_I:
  case SF_FORMAT_MPEG_LAYER_II:
  case SF_FORMAT_MPEG_LAYER_III: return true;
  default: return false;
  }
}

// The plain sample format nearest to what a decoded input holds.
int plainEquivalent(int sampleFormat) {
  switch (sampleFormat) {
  case SF_FORMAT_PCM_S8:
  case SF_FORMAT_PCM_U8:
  case SF_FORMAT_PCM_16:
  case SF_FORMAT_PCM_24:
  case SF_FORMAT_PCM_32:
  case SF_FORMAT_FLOAT:
  case SF_FORMAT_DOUBLE: return sampleFormat;
  case SF_FORMAT_ALAC_20:
  case SF_FORMAT_ALAC_24:
  case SF_FORMAT_DWVW_24: return SF_FORMAT_PCM_24;
  case SF_FORMAT_ALAC_32: return SF_FORMAT_PCM_32;
  case SF_FORMAT_DPCM_8: return SF_FORMAT_PCM_S8;
  // Codecs that are neither named above nor lossy, such as u-law, become 16 bit.
  default:
    // Decoded lossy audio is new material to the render: 24 bit keeps all of it.
    return isLossyCodec(sampleFormat) ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16;
  }
}

std::string sampleName(int sampleFormat) {
  switch (sampleFormat) {
  case SF_FORMAT_PCM_S8: return "8 bit";
  case SF_FORMAT_PCM_U8: return "8 bit unsigned";
  case SF_FORMAT_PCM_16: return "16 bit";
  case SF_FORMAT_PCM_24: return "24 bit";
  case SF_FORMAT_PCM_32: return "32 bit";
  case SF_FORMAT_FLOAT: return "32 bit float";
  case SF_FORMAT_DOUBLE: return "64 bit float";
  default: return sampleFormatName(sampleFormat);
  }
}

// Joins with commas and a last "or": 8000, 12000 and 16000 give "8000, 12000 or 16000 Hz". The
// test for the first entry comes before the test for the last, so a single rate gets no joiner.
std::string rateList(std::span<const int> rates) {
  std::string text;
  for (size_t i = 0; i < rates.size(); ++i)
    text += (i == 0 ? "" : i + 1 == rates.size() ? " or " : ", ") + std::to_string(rates[i]);
  return text + " Hz";
}

// "8, 16 or 24 bit": the plain formats the container holds for this source.
std::string plainFormatsHeld(int major, const AudioFormat& source) {
  std::vector<std::string> names;
  for (const int sample : kPlainFormats)
    if (holds(major | sample, source)) names.push_back(sampleName(sample));
  // A container may hold only other codecs; the caller's message ends in "it takes", so it still
  // needs words here.
  if (names.empty()) return "no plain samples";
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

}  // namespace

std::span<const OutputContainer> outputContainers() {
  // Static, because callers keep pointers to the rows. A codec of 0 leaves the sample format to
  // chooseOutputFormat, which is so for FLAC as well as the PCM rows. Ogg has two rows with the
  // same major, told apart by codec alone, so describeOutput must compare both.
  static const OutputContainer table[] = {
      {".wav .wave .bwf", SF_FORMAT_WAV, 0, Encoding::pcm, "WAV"},
      {".flac", SF_FORMAT_FLAC, 0, Encoding::lossless, "FLAC"},
      {".aiff .aif .aifc", SF_FORMAT_AIFF, 0, Encoding::pcm, "AIFF"},
      {".mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, Encoding::lossy, "MP3"},
      {".ogg .oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS, Encoding::lossy, "Ogg Vorbis"},
      {".opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, Encoding::lossy, "Ogg Opus"},
      {".caf", SF_FORMAT_CAF, 0, Encoding::pcm, "CAF"},
      {".w64", SF_FORMAT_W64, 0, Encoding::pcm, "Wave64"},
      {".rf64", SF_FORMAT_RF64, 0, Encoding::pcm, "RF64"},
      {".au .snd", SF_FORMAT_AU, 0, Encoding::pcm, "AU"},
      {".avr", SF_FORMAT_AVR, 0, Encoding::pcm, "AVR"},
      {".mat", SF_FORMAT_MAT5, 0, Encoding::pcm, "MAT5"},
      {".paf", SF_FORMAT_PAF, 0, Encoding::pcm, "PAF"},
      {".pvf", SF_FORMAT_PVF, 0, Encoding::pcm, "PVF"},
      {".sd2", SF_FORMAT_SD2, 0, Encoding::pcm, "Sound Designer II"},
      {".sf .ircam", SF_FORMAT_IRCAM, 0, Encoding::pcm, "IRCAM"},
      {".voc", SF_FORMAT_VOC, 0, Encoding::pcm, "VOC"},
      {".nist .sph", SF_FORMAT_NIST, 0, Encoding::pcm, "NIST Sphere"},
      {".mpc", SF_FORMAT_MPC2K, 0, Encoding::pcm, "MPC 2000"},
      {".htk", SF_FORMAT_HTK, 0, Encoding::pcm, "HTK"},
      {".sds", SF_FORMAT_SDS, 0, Encoding::pcm, "SDS"},
      {".xi", SF_FORMAT_XI, 0, Encoding::pcm, "XI"},
      {".iff .svx", SF_FORMAT_SVX, 0, Encoding::pcm, "IFF"},
      {".wve", SF_FORMAT_WVE, 0, Encoding::pcm, "WVE"},
      {".raw", SF_FORMAT_RAW, 0, Encoding::pcm, "raw (no header)"},
  };
  return table;
}

const OutputContainer* outputContainerFor(const std::filesystem::path& path) {
  // Lower-casing matches the table's spelling, so "Mix.WAV" finds ".wav". The extension keeps its
  // leading dot, as the table's entries do.
  const std::string ext = lower(path.extension().string());
  if (ext.empty()) return nullptr;
  for (const OutputContainer& container : outputContainers()) {
    // Comparing whole words rather than searching the string keeps a partial extension such as
    // ".wa" from matching ".wav".
    const auto names = words(container.extensions);
    if (std::find(names.begin(), names.end(), ext) != names.end()) return &container;
  }
  return nullptr;
}

std::string unknownExtensionMessage(const std::filesystem::path& path) {
  // Built from the table on each call, so a new row shows up in the message by itself.
  std::string works;
  for (const OutputContainer& container : outputContainers())
    for (const std::string& ext : words(container.extensions)) works += (works.empty() ? "" : " ") + ext;
  const std::string ext = path.extension().string();
  return (ext.empty() ? "no extension on " + path.string() + " to name the file type"
                      : "nothing writes " + ext + " files (" + path.string() + ")") +
         "; the extensions that work: " + works;
}

// An empty result means the request fits. The conflict between --float and --bits is tested first,
// so it is reported for every container. --bits passes for FLAC, which is lossless and not lossy;
// whether FLAC holds that size is left to chooseOutputFormat.
std::string requestProblem(const OutputContainer& container, const SampleRequest& request) {
  if (request.floatSamples && request.bits != 0)
    return "--float and --bits ask for different samples; give one";
  if (container.encoding == Encoding::lossy && (request.floatSamples || request.bits != 0))
    return std::string("--float and --bits are for PCM files; ") + container.name +
           " is lossy and sets its own (use --quality)";
  if (container.encoding != Encoding::lossy && request.quality)
    return std::string("--quality is for the lossy files (.mp3, .ogg, .opus); ") + container.name +
           " keeps every sample";
  return {};
}

std::optional<AudioFormat> chooseOutputFormat(const OutputContainer& container, const AudioFormat& source,
                                              const SampleRequest& request, std::string& error) {
  // Channels and sample rate carry over from the source; only format is replaced below. It is
  // rebuilt from major and subtype alone, so other bits of the source format, such as its byte
  // order, are dropped.
  AudioFormat target = source;
  const std::string channels =
      std::to_string(source.channels) + (source.channels == 1 ? " channel" : " channels");
  const std::string rate = std::to_string(source.sampleRate) + " Hz";
  if (container.encoding == Encoding::lossy) {
    // An empty span means no list to check, as for Vorbis, which then depends on holds alone. Opus
    // is told by its codec because it shares the Ogg container with Vorbis.
    const std::span<const int> rates = container.codec == SF_FORMAT_OPUS   ? std::span<const int>(kOpusRates)
                                       : container.major == SF_FORMAT_MPEG ? std::span<const int>(kMp3Rates)
                                                                           : std::span<const int>();
    // Tested before holds, so that the message can name the rates that do work: 44100 Hz into
    // .opus is refused with the list from 8000 to 48000.
    if (!rates.empty() && std::find(rates.begin(), rates.end(), source.sampleRate) == rates.end()) {
      error = std::string(container.name) + " takes " + rateList(rates) + ", not " + rate +
              "; resample the input, or write .wav, .flac or .ogg";
      return std::nullopt;
    }
    target.format = container.major | container.codec;
    if (!holds(target.format, source)) {
      error = std::string(container.name) + " cannot hold " + channels + " at " + rate;
      return std::nullopt;
    }
    return target;
  }
  // FLAC's frame header counts the rate in tens of hertz, up to 65535 of them.
  constexpr int kFlacMaxRate = 655350;
  if (container.major == SF_FORMAT_FLAC && source.sampleRate > kFlacMaxRate) {
    error = "FLAC takes up to " + std::to_string(kFlacMaxRate) + " Hz, not " + rate + "; write .wav or .w64";
    return std::nullopt;
  }
  // Is there any sample format for this many channels at this rate?
  bool any = false;
  // libsndfile lists its subtypes by index; neither command needs an open file, hence the null
  // handle.
  SF_FORMAT_INFO info{};
  int subtypes = 0;
  sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &subtypes, sizeof subtypes);
  std::vector<int> all;
  for (int i = 0; i < subtypes; ++i) {
    // The field goes in as the index and comes back as the subtype, so it must be set again on
    // each pass.
    info.format = i;
    sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &info, sizeof info);
    all.push_back(info.format);
    any |= holds(container.major | info.format, source);
  }
  // Ruling out the channels and rate first lets the refusal of --float or --bits further down
  // blame the sample format alone.
  if (!any) {
    error = std::string(container.name) + " cannot hold " + channels + " at " + rate;
    return std::nullopt;
  }
  // A bits value other than 16, 24 or 32 counts as no request, and the input's format is then
  // followed.
  const int asked = request.floatSamples ? SF_FORMAT_FLOAT
                    : request.bits == 16 ? SF_FORMAT_PCM_16
                    : request.bits == 24 ? SF_FORMAT_PCM_24
                    : request.bits == 32 ? SF_FORMAT_PCM_32
                                         : 0;
  if (asked != 0) {
    target.format = container.major | asked;
    // An explicit request is met exactly or refused, with no fallback to a near format. --float
    // into FLAC ends here with the error, since FLAC holds integer samples only.
    if (holds(target.format, source)) return target;
    error = std::string(container.name) + " cannot hold " + sampleName(asked) + " samples (" +
            (request.floatSamples ? "--float" : "--bits " + std::to_string(request.bits)) + "); it takes " +
            plainFormatsHeld(container.major, source);
    return std::nullopt;
  }
  // The input's own sample format where the container holds it (a lossy codec never:
  // an MP3 inside a WAV is still an MP3); else the nearest plain one, else any it holds.
  const int own = source.format & SF_FORMAT_SUBMASK;
  const int plain = plainEquivalent(own);
  // Order is preference, as the first candidate the container holds wins; repeats cost only
  // another check. A float input into FLAC fails as itself and then takes 24 bit.
  std::vector<int> candidates;
  if (!isLossyCodec(own)) candidates.push_back(own);
  candidates.push_back(plain);
  // Some containers hold just one kind of 8 bit: WAV takes unsigned only, so a signed 8 bit input
  // becomes unsigned there instead of growing to 24 bit.
  if (plain == SF_FORMAT_PCM_S8) candidates.push_back(SF_FORMAT_PCM_U8);
  if (plain == SF_FORMAT_PCM_U8) candidates.push_back(SF_FORMAT_PCM_S8);
  for (const int sample : {SF_FORMAT_PCM_24, SF_FORMAT_PCM_16, SF_FORMAT_PCM_32, SF_FORMAT_FLOAT})
    candidates.push_back(sample);
  // The last resort, for containers that hold none of the formats above. Lossy codecs are left
  // out, so a file is not made lossy without being asked.
  for (const int sample : all)
    if (!isLossyCodec(sample)) candidates.push_back(sample);
  for (const int sample : candidates) {
    target.format = container.major | sample;
    if (holds(target.format, source)) return target;
  }
  error = std::string(container.name) + " cannot hold " + channels + " at " + rate;
  return std::nullopt;
}

double compressionLevel(int format, double quality) {
  // Quality runs the opposite way to libsndfile's level, so it is scaled to 0 to 1 here and
  // inverted below. Out-of-range values are clamped: 12 counts as 10. At quality 7, q is 0.7,
  // which gives 0.705 for Opus and 0.3 for the others.
  const double q = std::clamp(quality, 0.0, 10.0) / 10.0;
  // Opus spreads libsndfile's level linearly over its bit rates, up to 512 kbit/s in
  // stereo: the useful part (about 40 to 215 kbit/s, 160 at the default) is 0.6 to 0.95.
  // MP3 and Vorbis map their VBR quality onto the whole range.
  if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS) return 0.6 + 0.35 * (1.0 - q);
  return 1.0 - q;
}

std::string describeOutput(int format) {
  const int major = format & SF_FORMAT_TYPEMASK, sample = format & SF_FORMAT_SUBMASK;
  // The fallback name, kept when no table row has this container, as can happen for a format that
  // was not chosen here.
  std::string name = containerName(format);
  for (const OutputContainer& container : outputContainers()) {
    if (container.major != major) continue;
    // Skips the Vorbis row for an Opus file, so the search goes on to the row with the right name.
    if (container.codec != 0 && container.codec != sample) continue;
    name = container.name;
    // A lossy codec has no sample size to report, so the name stands alone.
    if (container.encoding == Encoding::lossy) return name;
    break;
  }
  return name + ", " + sampleName(sample);
}

}  // namespace kit::dunlo
