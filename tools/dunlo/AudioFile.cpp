#include "tools/dunlo/AudioFile.h"

#include <sndfile.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <memory>
#include <random>

namespace kit::dunlo {

namespace {

// The temporary files being written, so an interrupt can remove them. A path is copied
// into a slot of its own before the file is opened, and the slot is given up only after
// the file is removed or renamed: the handler reads fixed buffers, never a string that
// another thread may be freeing, and sees every file that can exist.
constexpr int kMaxPending = 256;        // more than the jobs of a batch can have open
constexpr std::size_t kMaxPath = 4096;  // longer paths cannot be opened anyway
enum SlotState : int {
  kFree,
  kFilling,   // the path is being copied in
  kOpening,   // the path is complete; its file may be being created
  kHeld,      // the file exists (or is gone again)
  kRemoving,  // taken by the interrupt, never given back
};
struct PendingSlot {
  std::atomic<int> state{kFree};
  char path[kMaxPath];
};
static_assert(std::atomic<int>::is_always_lock_free);
PendingSlot pending[kMaxPending];
std::atomic<bool> interrupted{false};

// From one state to the next; once the interrupt has taken the slot, it stays its own.
void advance(int slot, int from, int to) {
  if (slot < 0) return;
  int expected = from;
  pending[slot].state.compare_exchange_strong(expected, to);
}

// The slot now holding path, or -1 when none is free, the path does not fit or an
// interrupt is under way (then the file must not be created).
int hold(const std::string& path) {
  if (path.size() >= kMaxPath) return -1;
  for (int i = 0; i < kMaxPending; ++i) {
    int expected = kFree;
    if (!pending[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(pending[i].path, path.c_str(), path.size() + 1);
    pending[i].state.store(kOpening);
    if (!interrupted.load()) return i;
    advance(i, kOpening, kFree);  // the interrupt waits for no file here
    return -1;
  }
  return -1;
}

// For mix.wav and the random value 0x1a2b the name is .mix.wav.00001a2b.part. The random part lets
// several writers aim at the same folder without sharing a temporary.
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
  slot_ = hold(temporary_.native());
}

TemporaryFile::~TemporaryFile() {
  if (committed_) return;
  std::error_code ec;
  std::filesystem::remove(temporary_, ec);
  advance(slot_, kOpening, kFree);
  advance(slot_, kHeld, kFree);
}

void TemporaryFile::opened() { advance(slot_, kOpening, kHeld); }

bool TemporaryFile::commit(std::string& error) {
  std::error_code ec;
  std::filesystem::rename(temporary_, target_, ec);
  if (ec) {
    error = "cannot write " + target_.string() + ": " + ec.message();
    return false;
  }
  advance(slot_, kOpening, kFree);
  advance(slot_, kHeld, kFree);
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
  if (writer->temporary_->interrupted()) {
    error = "interrupted";
    return nullptr;
  }
  const std::filesystem::path& path = writer->temporary_->path();
  // Made first by hand: the system's reason is lost inside libsndfile.
  errno = 0;
  std::FILE* made = std::fopen(path.c_str(), "wbx");
  if (!made) {
    writer->temporary_->opened();
    error = cannot + systemCause(errno, folder);
    return nullptr;
  }
  std::fclose(made);
  writer->target_ = target.string();
  writer->file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  writer->temporary_->opened();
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
  interrupted.store(true);
  // A path being filled in or a file being created on another thread is waited for
  // (briefly: on this very thread neither ends); the file is removed once it exists.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  for (PendingSlot& slot : pending) {
    int state = slot.state.load();
    while ((state == kFilling || state == kOpening) && std::chrono::steady_clock::now() < deadline)
      state = slot.state.load();
    if ((state == kHeld || state == kOpening) && slot.state.compare_exchange_strong(state, kRemoving))
      std::remove(slot.path);
  }
}

bool TemporaryFile::interrupted() const { return slot_ < 0 && dunlo::interrupted.load(); }

std::string containerName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_TYPEMASK;
  // The fallback words here and in sampleFormatName still make a sentence in create's message:
  // this container cannot hold these samples.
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
