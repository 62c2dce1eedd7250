#pragma once

// Streams for state save and load, with the ways a host's stream can behave:
// all at once, a few bytes per call, failing after some bytes, claiming more
// bytes than were offered, or never ending.

#include <clap/clap.h>

#include <cstdint>
#include <random>
#include <string>

namespace kit::host {

struct StreamBehaviour {
  // At most this many bytes per call (0: no limit).
  uint64_t piece = 0;
  // When not 0 (and piece is set): each call moves a random 1..piece bytes, drawn from
  // a generator seeded with this value, as a host with an uneven buffer does.
  uint32_t randomPieces = 0;
  // After this many bytes have passed, every call answers -1 (UINT64_MAX: never).
  uint64_t failAfter = UINT64_MAX;
  // Answer this many bytes more than were actually moved (a misbehaving host; the
  // stream itself never reads or writes past the buffer it was given).
  uint64_t overReport = 0;
  // Write streams only: answer 0 (nothing taken) from the first call on.
  bool acceptNothing = false;
};

// Delivers `data` through clap_istream read; at the end read answers 0, unless
// endless is set, in which case the data repeats forever.
class InputStream {
public:
  explicit InputStream(std::string data, StreamBehaviour behaviour = {}, bool endless = false);
  const clap_istream_t* stream() const { return &stream_; }

  uint64_t reads() const { return reads_; }          // read calls made
  uint64_t delivered() const { return delivered_; }  // bytes actually copied out

private:
  static int64_t read(const clap_istream_t* stream, void* buffer, uint64_t size);

  clap_istream_t stream_{};
  std::string data_;
  StreamBehaviour behaviour_;
  std::minstd_rand pieces_;
  bool endless_;
  uint64_t position_ = 0;
  uint64_t reads_ = 0;
  uint64_t delivered_ = 0;
};

// Collects what a plug-in writes through clap_ostream write.
class OutputStream {
public:
  explicit OutputStream(StreamBehaviour behaviour = {});
  const clap_ostream_t* stream() const { return &stream_; }

  const std::string& data() const { return data_; }
  uint64_t writes() const { return writes_; }

private:
  static int64_t write(const clap_ostream_t* stream, const void* buffer, uint64_t size);

  clap_ostream_t stream_{};
  StreamBehaviour behaviour_;
  std::minstd_rand pieces_;
  std::string data_;
  uint64_t writes_ = 0;
};

}  // namespace kit::host
