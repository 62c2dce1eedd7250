#include "tools/dunlo/AudioFile.h"

#include <sndfile.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <memory>
#include <random>

namespace kit::dunlo {

namespace {

// The temporary files being written, so an interrupt can remove them.
constexpr int kMaxPending = 256;  // more than the jobs of a batch can have open
std::atomic<const char*> pending[kMaxPending];

void track(const std::string& path, bool add) {
  for (auto& slot : pending) {
    if (add) {
      const char* expected = nullptr;
      if (slot.compare_exchange_strong(expected, path.c_str())) return;
    } else if (slot.load() == path.c_str()) {
      slot.store(nullptr);
      return;
    }
  }
}

std::string temporaryName(const std::filesystem::path& target) {
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
  std::string name = ".";
  name += target.filename().string();
  name += suffix;
  return name;
}

// The cause of a failed file operation, from its errno.
std::string systemCause(int code, const std::filesystem::path& folder) {
  switch (code) {
  case ENOSPC: return "the disk is full";
  case EACCES:
  case EPERM: return "the folder " + folder.string() + " is not writable";
  case EROFS: return "the folder " + folder.string() + " is on a read-only file system";
  case EFBIG: return "the file grew larger than this system allows";
  default: return std::generic_category().message(code);
  }
}

// libsndfile's message without its "Error : " prefix and final full stop.
std::string libraryMessage(const char* text) {
  std::string message = text ? text : "unknown error";
  for (const char* prefix : {"System error : ", "Error : "})
    if (message.rfind(prefix, 0) == 0) message.erase(0, std::strlen(prefix));
  while (!message.empty() && (message.back() == '.' || message.back() == '\n')) message.pop_back();
  return message;
}

}  // namespace

std::unique_ptr<AudioReader> AudioReader::open(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    error = "no such file: " + path.string();
    return nullptr;
  }
  if (std::filesystem::is_directory(path, ec)) {
    error = "not an audio file but a folder: " + path.string();
    return nullptr;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = "cannot read " + path.string() + ": " + libraryMessage(sf_strerror(nullptr));
    return nullptr;
  }
  std::unique_ptr<AudioReader> reader(new AudioReader);
  reader->file_ = file;
  reader->format_ = {info.format, info.channels, info.samplerate};
  reader->frames_ = info.frames;
  return reader;
}

AudioReader::~AudioReader() {
  if (file_) sf_close(file_);
}

int64_t AudioReader::read(float* interleaved, int64_t frames) {
  return sf_readf_float(file_, interleaved, frames);
}

TemporaryFile::TemporaryFile(const std::filesystem::path& target) : target_(target) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  temporary_ = folder / temporaryName(target);
  track(temporary_.native(), true);
}

TemporaryFile::~TemporaryFile() {
  if (committed_) return;
  std::error_code ec;
  std::filesystem::remove(temporary_, ec);
  track(temporary_.native(), false);
}

bool TemporaryFile::commit(std::string& error) {
  std::error_code ec;
  std::filesystem::rename(temporary_, target_, ec);
  if (ec) {
    error = "cannot write " + target_.string() + ": " + ec.message();
    return false;
  }
  track(temporary_.native(), false);
  committed_ = true;
  return true;
}

std::unique_ptr<AudioWriter> AudioWriter::create(const std::filesystem::path& target,
                                                 const AudioFormat& format, std::string& error,
                                                 std::optional<double> compression) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const std::string cannot = "cannot write " + target.string() + ": ";
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) {
    error = cannot + "the folder " + folder.string() + " does not exist";
    return nullptr;
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    error = cannot + folder.string() + " is not a folder";
    return nullptr;
  }
  SF_INFO info{};
  info.format = format.format;
  info.channels = format.channels;
  info.samplerate = format.sampleRate;
  const std::string as = containerName(format.format) + " " + sampleFormatName(format.format) + " at " +
                         std::to_string(format.sampleRate) + " Hz";
  if (!sf_format_check(&info)) {
    error = cannot + as + " with " + std::to_string(format.channels) + " channels is not a format";
    return nullptr;
  }
  std::unique_ptr<AudioWriter> writer(new AudioWriter);
  writer->temporary_ = std::make_unique<TemporaryFile>(target);
  const std::filesystem::path& path = writer->temporary_->path();
  // Made first by hand: the system's reason is lost inside libsndfile.
  errno = 0;
  std::FILE* made = std::fopen(path.c_str(), "wbx");
  if (!made) {
    error = cannot + systemCause(errno, folder);
    return nullptr;
  }
  std::fclose(made);
  writer->target_ = target.string();
  writer->file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!writer->file_) {
    error = cannot + as + ": " + libraryMessage(sf_strerror(nullptr));
    return nullptr;
  }
  // Same bytes for the same audio: no PEAK chunk (it holds a time stamp); integer
  // formats clip instead of wrapping.
  sf_command(writer->file_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  sf_command(writer->file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  if (compression) {
    double level = *compression;
    sf_command(writer->file_, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  return writer;
}

AudioWriter::~AudioWriter() {
  if (file_) sf_close(file_);
}

bool AudioWriter::write(const float* interleaved, int64_t frames, std::string& error) {
  errno = 0;
  if (sf_writef_float(file_, interleaved, frames) == frames) return true;
  const int code = errno;
  const std::filesystem::path folder =
      temporary_->target().has_parent_path() ? temporary_->target().parent_path() : ".";
  error = "cannot write " + target_ + ": " +
          (code != 0 ? systemCause(code, folder) : libraryMessage(sf_strerror(file_))) +
          " (the unfinished file was removed)";
  return false;
}

bool AudioWriter::commit(std::string& error) {
  errno = 0;
  const int closed = sf_close(file_);
  const int code = errno;
  file_ = nullptr;
  if (closed != 0) {
    const std::filesystem::path folder =
        temporary_->target().has_parent_path() ? temporary_->target().parent_path() : ".";
    error = "cannot finish writing " + target_ + ": " +
            (code != 0 ? systemCause(code, folder) : libraryMessage(sf_error_number(closed))) +
            " (the unfinished file was removed)";
    return false;
  }
  return temporary_->commit(error);
}

void removePendingTemporaryFiles() {
  for (auto& slot : pending) {
    if (const char* path = slot.exchange(nullptr)) std::remove(path);
  }
}

std::string containerName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_TYPEMASK;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name) return info.name;
  return "this container";
}

std::string sampleFormatName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_SUBMASK;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name) return info.name;
  return "these";
}

bool clipsAboveFullScale(int format) {
  const int sample = format & SF_FORMAT_SUBMASK;
  return sample != SF_FORMAT_FLOAT && sample != SF_FORMAT_DOUBLE;
}

}  // namespace kit::dunlo
