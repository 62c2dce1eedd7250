/*
 * Backs CLAP's state streams with strings in memory and bends each call to a StreamBehaviour. Both
 * directions test for the failure point first, then let allowance size the transfer, move the
 * bytes and report the count. The byte total so far drives the failure point, so overReport does
 * not shift it.
 */
#include "tools/host/Streams.h"

#include <algorithm>
#include <cstring>

namespace kit::host {

namespace {

// Bytes a call may move: the request, cut to the piece size and to what is left
// before the failure point.
uint64_t allowance(const StreamBehaviour& b, std::minstd_rand& pieces, uint64_t requested, uint64_t passed) {
  // Needs passed below failAfter, which failing has checked, or the subtraction would wrap. With
  // piece 8, failAfter 10, 8 bytes passed and 100 requested, n goes from 100 to 8 to 2; the next
  // call fails.
  uint64_t n = requested;
  if (b.piece > 0) n = std::min(n, b.randomPieces ? 1 + pieces() % b.piece : b.piece);
  if (b.failAfter != UINT64_MAX) n = std::min(n, b.failAfter - passed);
  return n;
}

bool failing(const StreamBehaviour& b, uint64_t passed) {
  return b.failAfter != UINT64_MAX && passed >= b.failAfter;
}

}  // namespace

// Empty data cancels endless, since read would otherwise loop without progress. data_ must stay
// declared before endless_, whose initialiser reads it.
InputStream::InputStream(std::string data, StreamBehaviour behaviour, bool endless)
    : data_(std::move(data)),
      behaviour_(behaviour),
      pieces_(behaviour.randomPieces),
      endless_(endless && !data_.empty()) {
  stream_.ctx = this;
  stream_.read = read;
}

int64_t InputStream::read(const clap_istream_t* stream, void* buffer, uint64_t size) {
  auto& self = *static_cast<InputStream*>(stream->ctx);
  ++self.reads_;
  if (failing(self.behaviour_, self.delivered_) || (!buffer && size > 0)) return -1;
  uint64_t n = allowance(self.behaviour_, self.pieces_, size, self.delivered_);
  auto* out = static_cast<char*>(buffer);
  uint64_t copied = 0;
  while (copied < n) {
    if (self.position_ == self.data_.size()) {
      if (!self.endless_) break;
      self.position_ = 0;
    }
    const uint64_t chunk = std::min<uint64_t>(n - copied, self.data_.size() - self.position_);
    std::memcpy(out + copied, self.data_.data() + self.position_, chunk);
    copied += chunk;
    self.position_ += chunk;
  }
  self.delivered_ += copied;
  // An end of data still answers 0, whatever overReport is.
  return int64_t(copied + (copied > 0 ? self.behaviour_.overReport : 0));
}

OutputStream::OutputStream(StreamBehaviour behaviour)
    : behaviour_(behaviour), pieces_(behaviour.randomPieces) {
  stream_.ctx = this;
  stream_.write = write;
}

int64_t OutputStream::write(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
  auto& self = *static_cast<OutputStream*>(stream->ctx);
  ++self.writes_;
  if (self.behaviour_.acceptNothing) return 0;
  if (failing(self.behaviour_, self.data_.size()) || (!buffer && size > 0)) return -1;
  const uint64_t n = allowance(self.behaviour_, self.pieces_, size, self.data_.size());
  self.data_.append(static_cast<const char*>(buffer), n);
  return int64_t(n + (n > 0 ? self.behaviour_.overReport : 0));
}

}  // namespace kit::host
