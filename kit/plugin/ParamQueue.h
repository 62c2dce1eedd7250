#pragma once
// paramQueue: the editor's parameter events on their way to the host.
//
// Single producer: the main thread (beginGesture, setParam, endGesture). Single consumer
// at a time: the audio thread in process, or whichever thread runs the params flush.
// The producer writes a slot, then publishes the write index with release ordering;
// the consumer acquires the write index, reads the slot, then releases the read index,
// which the producer acquires to test for room. Nothing here allocates after
// construction, locks or waits.
//
// A full ring never leaves the host stale or mid-gesture: every open gesture keeps a
// slot for its end, a begin that finds no room for itself and its end is dropped
// together with that end, and a value that finds no room marks its parameter so that
// the consumer sends the parameter's current value once the ring has been emptied.
#include <atomic>
#include <cstdint>
#include <memory>

#include "kit/param/Param.h"

namespace kit {

enum class ParamEventKind : uint8_t { gestureBegin = 0, value = 1, gestureEnd = 2 };

struct QueuedParamEvent {
  ParamEventKind kind = ParamEventKind::value;
  uint32_t id = 0;
  double value = 0.0;  // plain value; 0 for the gesture kinds
};

class ParamQueue {
public:
  static constexpr uint64_t slotCount = 512;  // holds at most slotCount - 1 events

  explicit ParamQueue(const ParamSet& params);

  // ---- producer (main thread); index is the parameter's table index
  void queueBegin(size_t index);
  void queueValue(size_t index, double value);
  void queueEnd(size_t index);
  uint64_t freeSlots() const;

  // ---- consumer. push(const QueuedParamEvent&) returns whether the host took the event;
  // a refusal ends the drain and the rest waits for the next one.
  template <class Push>
  void drain(Push&& push);

  bool empty() const {
    return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
  }

private:
  enum class Gesture : uint8_t { closed, open, dropped };

  void push(const QueuedParamEvent& event);
  void markStale(size_t index);

  const ParamSet& params_;
  QueuedParamEvent slots_[slotCount];
  std::atomic<uint64_t> write_{0};  // advanced by the producer only
  std::atomic<uint64_t> read_{0};   // advanced by the consumer only
  // Producer-only gesture bookkeeping: one state per parameter, and the number of open
  // gestures, each of which owns one free slot for its end.
  std::unique_ptr<Gesture[]> gestures_;
  uint64_t reserved_ = 0;
  // Values that found no room; set by the producer, taken by the consumer.
  std::unique_ptr<std::atomic<bool>[]> stale_;
  std::atomic<bool> anyStale_{false};
};

template <class Push>
void ParamQueue::drain(Push&& push) {
  uint64_t r = read_.load(std::memory_order_relaxed);
  const uint64_t w = write_.load(std::memory_order_acquire);
  while (r != w) {
    if (!push(slots_[r])) return;
    r = (r + 1) % slotCount;
    read_.store(r, std::memory_order_release);
  }
  if (!anyStale_.load(std::memory_order_relaxed) || !anyStale_.exchange(false, std::memory_order_acq_rel))
    return;
  for (size_t i = 0; i < params_.count(); ++i) {
    if (!stale_[i].exchange(false, std::memory_order_acq_rel)) continue;
    const QueuedParamEvent current{ParamEventKind::value, params_.table()[i].id, params_.value(i)};
    if (!push(current)) {
      markStale(i);
      return;
    }
    // Events queued since this drain began reach the host after the value just sent, and
    // may be older: send the current value once more after them.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (write_.load(std::memory_order_relaxed) != w) markStale(i);
  }
}

}  // namespace kit
