#include "kit/plugin/ParamQueue.h"

namespace kit {

ParamQueue::ParamQueue(const ParamSet& params)
    : params_(params),
      gestures_(std::make_unique<Gesture[]>(params.count())),
      stale_(std::make_unique<std::atomic<bool>[]>(params.count())) {
  for (size_t i = 0; i < params.count(); ++i) {
    gestures_[i] = Gesture::closed;
    stale_[i].store(false, std::memory_order_relaxed);
  }
}

uint64_t ParamQueue::freeSlots() const {
  const uint64_t w = write_.load(std::memory_order_relaxed);
  const uint64_t r = read_.load(std::memory_order_acquire);
  const uint64_t used = (w + slotCount - r) % slotCount;
  return slotCount - 1 - used;
}

void ParamQueue::push(const QueuedParamEvent& event) {
  const uint64_t w = write_.load(std::memory_order_relaxed);
  if ((w + 1) % slotCount == read_.load(std::memory_order_acquire)) return;  // never overrun the reader
  slots_[w] = event;
  write_.store((w + 1) % slotCount, std::memory_order_release);
}

void ParamQueue::markStale(size_t index) {
  stale_[index].store(true, std::memory_order_relaxed);
  anyStale_.store(true, std::memory_order_release);
}

void ParamQueue::queueBegin(size_t index) {
  if (index >= params_.count() || gestures_[index] != Gesture::closed) return;  // unpaired
  // Room for the begin and for its end, on top of the slots kept for open gestures.
  if (freeSlots() >= reserved_ + 2) {
    push({ParamEventKind::gestureBegin, params_.table()[index].id, 0.0});
    gestures_[index] = Gesture::open;
    ++reserved_;
  } else {
    gestures_[index] = Gesture::dropped;
  }
}

void ParamQueue::queueValue(size_t index, double value) {
  if (index >= params_.count()) return;
  if (freeSlots() > reserved_) {
    push({ParamEventKind::value, params_.table()[index].id, value});
    stale_[index].store(false, std::memory_order_relaxed);  // this value is the current one
  } else {
    markStale(index);
  }
}

void ParamQueue::queueEnd(size_t index) {
  if (index >= params_.count()) return;
  switch (gestures_[index]) {
  case Gesture::open:  // its slot was kept when the begin went in
    push({ParamEventKind::gestureEnd, params_.table()[index].id, 0.0});
    --reserved_;
    break;
  case Gesture::dropped:  // the host never saw the begin
  case Gesture::closed:   // unpaired end
    break;
  }
  gestures_[index] = Gesture::closed;
}

}  // namespace kit
