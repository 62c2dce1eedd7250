/*
 * Reads and writes audio through libsndfile and keeps a finished target apart from a render in
 * progress. A writer owns a temporary file in the target's folder; samples go there until commit
 * closes the sound file and renames it over the target. If commit is not reached or fails,
 * destroying the writer closes the file and then deletes the temporary. The paths of uncommitted
 * temporaries also sit in a shared table of atomic slots, which the interrupt cleanup empties. The
 * remaining functions map extensions and libsndfile format codes to containers, names and clipping
 * behaviour.
 */
#include "tools/dunlo/AudioFile.h"

#include <sndfile.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <memory>
#include <random>

namespace kit::dunlo {

namespace {

// The temporary files being written, so an interrupt can remove them.
constexpr int kMaxPending = 256;  // more than the jobs of a batch can have open
// Each used slot borrows the character pointer of a TemporaryFile's own path string; null marks a
// free slot. The string must stay unchanged and alive until its slot is cleared.
std::atomic<const char*> pending[kMaxPending];

// Removal compares pointers, not text, so it must be given the same string object that was added.
// An equal copy of the path would not match.
void track(const std::string& path, bool add) {
  for (auto& slot : pending) {
    if (add) {
      // A failed exchange overwrites expected with the slot's content, so it has to be null again
      // for every slot tried.
      const char* expected = nullptr;
      if (slot.compare_exchange_strong(expected, path.c_str())) return;
    } else if (slot.load() == path.c_str()) {
      slot.store(nullptr);
      return;
    }
  }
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
    error = "cannot read " + path.string() + ": " + sf_strerror(nullptr);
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

// The temporary goes into the target's own folder because a rename cannot cross file systems. A
// bare file name has no parent path, so the current folder stands in.
TemporaryFile::TemporaryFile(const std::filesystem::path& target) : target_(target) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  temporary_ = folder / temporaryName(target);
  track(temporary_.native(), true);
}

// The slot is cleared in the body, while temporary_ still exists. A failed removal is ignored,
// which also covers a file that was never created.
TemporaryFile::~TemporaryFile() {
  if (committed_) return;
  std::error_code ec;
  std::filesystem::remove(temporary_, ec);
  track(temporary_.native(), false);
}

// On failure committed_ stays false, so the destructor still deletes the temporary and frees its
// slot. On success the slot must be freed here, since the destructor then returns at once.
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
                                                 const AudioFormat& format, std::string& error) {
  SF_INFO info{};
  info.format = format.format;
  info.channels = format.channels;
  info.samplerate = format.sampleRate;
  if (!sf_format_check(&info)) {
    error = containerName(format.format) + " cannot hold " + sampleFormatName(format.format) +
            " samples at " + std::to_string(format.sampleRate) + " Hz (" + target.string() + ")";
    return nullptr;
  }
  // From here an early return cleans up by itself: the writer's destructor skips the null file_,
  // then temporary_ removes its file and slot.
  std::unique_ptr<AudioWriter> writer(new AudioWriter);
  writer->temporary_ = std::make_unique<TemporaryFile>(target);
  writer->file_ = sf_open(writer->temporary_->path().c_str(), SFM_WRITE, &info);
  if (!writer->file_) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    error = "cannot write in folder " + folder.string() + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  // Same bytes for the same audio: no PEAK chunk (it holds a time stamp); integer
  // formats clip instead of wrapping.
  sf_command(writer->file_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  sf_command(writer->file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return writer;
}

AudioWriter::~AudioWriter() {
  if (file_) sf_close(file_);
}

// A short count, as on a full disk, gives false but leaves the file open; the caller drops the
// result by not calling commit.
bool AudioWriter::write(const float* interleaved, int64_t frames) {
  return sf_writef_float(file_, interleaved, frames) == frames;
}

// Closing comes first because libsndfile completes the header then, and an error there must stop
// the rename. Clearing file_ keeps the destructor from closing it twice. Call this once, after the
// last write.
bool AudioWriter::commit(std::string& error) {
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0) {
    error = "cannot finish writing " + temporary_->target().string();
    return false;
  }
  return temporary_->commit(error);
}

void removePendingTemporaryFiles() {
  for (auto& slot : pending) {
    // The exchange reads and empties the slot in one step, so two calls cannot both remove the
    // same path.
    if (const char* path = slot.exchange(nullptr)) std::remove(path);
  }
}

std::optional<int> containerForExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // Take.WAV is looked up as .wav. The cast to unsigned char is needed because tolower is
  // undefined for negative values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const struct {
    const char* ext;
    int container;
  } table[] = {
      {".wav", SF_FORMAT_WAV},   {".wave", SF_FORMAT_WAV},  {".flac", SF_FORMAT_FLAC},
      {".aif", SF_FORMAT_AIFF},  {".aiff", SF_FORMAT_AIFF}, {".aifc", SF_FORMAT_AIFF},
      {".w64", SF_FORMAT_W64},   {".caf", SF_FORMAT_CAF},   {".ogg", SF_FORMAT_OGG},
      {".rf64", SF_FORMAT_RF64}, {".au", SF_FORMAT_AU},
  };
  for (const auto& row : table) {
    if (ext == row.ext) return row.container;
  }
  return std::nullopt;
}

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

// Only the sample format bits count, so the container may be present or not. The companded and
// DPCM formats are included along with plain PCM.
bool isIntegerFormat(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
  case SF_FORMAT_PCM_S8:
  case SF_FORMAT_PCM_U8:
  case SF_FORMAT_PCM_16:
  case SF_FORMAT_PCM_24:
  case SF_FORMAT_PCM_32:
  case SF_FORMAT_ULAW:
  case SF_FORMAT_ALAW:
  case SF_FORMAT_DPCM_8:
  case SF_FORMAT_DPCM_16: return true;
  default: return false;
  }
}

}  // namespace kit::dunlo
