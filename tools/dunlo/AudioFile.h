#pragma once

// Audio files for dunlo render, through libsndfile: reading any file it knows, and
// writing to a temporary file beside the target that is renamed over it only when the
// whole render succeeded, so a failed or interrupted render leaves no half file and an
// existing target untouched.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace kit::dunlo {

struct AudioFormat {
  int format = 0;  // libsndfile container | sample format
  int channels = 0;
  int sampleRate = 0;
};

class AudioReader {
public:
  // Null with a message in error when the file is missing or not audio.
  static std::unique_ptr<AudioReader> open(const std::filesystem::path& path, std::string& error);
  ~AudioReader();
  const AudioFormat& format() const { return format_; }
  int64_t frames() const { return frames_; }
  // Reads up to frames interleaved frames; returns the count read (0 at the end).
  int64_t read(float* interleaved, int64_t frames);

private:
  AudioReader() = default;
  SNDFILE* file_ = nullptr;
  AudioFormat format_;
  int64_t frames_ = 0;
};

// A file written under a temporary name beside its target and renamed over it by
// commit; removed on destruction (and by an interrupt) when not committed.
class TemporaryFile {
public:
  explicit TemporaryFile(const std::filesystem::path& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::filesystem::path& path() const { return temporary_; }
  const std::filesystem::path& target() const { return target_; }
  // Call once the file is created (an interrupt until then waits for it a moment).
  void opened();
  // An interrupt is ending the program: the file must not be created.
  bool interrupted() const;
  bool commit(std::string& error);

private:
  std::filesystem::path target_, temporary_;
  int slot_ = -1;  // where an interrupt finds the path; -1: none
  bool committed_ = false;
};

class AudioWriter {
public:
  // Opens a temporary file beside target. Null with a message in error that names the
  // file and the cause: the folder missing, not a folder or not writable, the disk
  // full, or the format refused. compression is libsndfile's level (0 best .. 1
  // smallest) for the lossy codecs; ignored by the others.
  static std::unique_ptr<AudioWriter> create(const std::filesystem::path& target, const AudioFormat& format,
                                             std::string& error, std::optional<double> compression = {});
  ~AudioWriter();  // removes the temporary file unless commit succeeded
  // False with the cause in error (the disk full, ...); the temporary file then goes
  // with the writer.
  bool write(const float* interleaved, int64_t frames, std::string& error);
  // Closes the file and renames it over the target.
  bool commit(std::string& error);

private:
  AudioWriter() = default;
  SNDFILE* file_ = nullptr;
  std::unique_ptr<TemporaryFile> temporary_;
  std::string target_;  // for messages
};

// Human-readable names of a container and of a sample format.
std::string containerName(int format);
std::string sampleFormatName(int format);
// Whether the format clips samples beyond full scale: all but the float formats (a
// lossy file is played back as integers too).
bool clipsAboveFullScale(int format);

// Removes every temporary file still open; safe in a signal handler (on any thread),
// which must then end the program.
void removePendingTemporaryFiles();

}  // namespace kit::dunlo
