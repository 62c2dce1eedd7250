#pragma once

// What dunlo render writes: the container named by OUT's extension, and the encoding
// in it. PCM containers keep the input's sample format (or --float / --bits); lossless
// and lossy containers get the codec they are made for, the lossy ones at --quality.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "tools/dunlo/AudioFile.h"

namespace kit::dunlo {

enum class Encoding {
  pcm,       // integer or float samples, as asked or as the input has them
  lossless,  // a compressed codec that keeps integer samples (FLAC)
  lossy,     // a codec that keeps the sound, not the samples (MP3, Vorbis, Opus)
};

struct OutputContainer {
  const char* extensions;  // lower case, space separated, the first one preferred: ".aiff .aif .aifc"
  int major;               // the libsndfile container
  int codec;               // the sample format the container always takes (lossy, lossless); 0 for pcm
  Encoding encoding;
  const char* name;  // for messages: "MP3", "Ogg Vorbis", "WAV"
};

std::span<const OutputContainer> outputContainers();

// The container for a file name's extension (any letter case), or null when nothing
// writes it.
const OutputContainer* outputContainerFor(const std::filesystem::path& path);

// "an extension nothing writes: .mp4 (the ones that work: .wav, .flac, ...)"
std::string unknownExtensionMessage(const std::filesystem::path& path);

// What the command line asks of the samples.
struct SampleRequest {
  bool floatSamples = false;
  int bits = 0;                   // 16, 24 or 32; 0 = as the input
  std::optional<double> quality;  // 0 to 10, lossy only
};

// Default quality of the lossy codecs, on the 0 to 10 scale of --quality.
constexpr double kDefaultQuality = 7;

// Whether the request makes sense for the container at all (--bits with MP3, --quality
// with WAV): an empty text, or the reason it does not.
std::string requestProblem(const OutputContainer& container, const SampleRequest& request);

// The libsndfile format for the source written into container: the input's sample
// format where the container holds it, else the nearest it holds. Nullopt with the
// reason (channels, rate, sample format) in error when the container cannot hold it.
std::optional<AudioFormat> chooseOutputFormat(const OutputContainer& container, const AudioFormat& source,
                                              const SampleRequest& request, std::string& error);

// libsndfile's compression level (0 best .. 1 smallest) for a lossy codec at quality
// 0 (smallest) .. 10 (best).
double compressionLevel(int format, double quality);

// "FLAC, 24 bit" or "MP3": what a written file holds, for the summary.
std::string describeOutput(int format);

}  // namespace kit::dunlo
