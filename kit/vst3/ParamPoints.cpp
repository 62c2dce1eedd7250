#include "kit/vst3/ParamPoints.h"

#include <algorithm>
#include <cmath>

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// One queue being merged: the point it offers next, and which of its points are read
// (the first `early` ones, then the last).
struct Cursor {
  IParamValueQueue* queue = nullptr;
  const Param* param = nullptr;
  int32 next = 0;   // index of the point held in offset and value
  int32 early = 0;  // points read from the front
  int32 last = 0;   // index of the last point
  int32 offset = 0;
  ParamValue value = 0.0;

  // Loads the point at index; false when the queue has no more points to give.
  bool load(int32 index) {
    next = index;
    return index <= last && queue->getPoint(index, offset, value) == kResultOk;
  }
  bool advance() { return load(next + 1 < early ? next + 1 : (next < last ? last : last + 1)); }
};

}  // namespace

ParamPoints::ParamPoints() : events_{} {
  list_.ctx = this;
  list_.size = [](const clap_input_events* list) -> uint32_t {
    return static_cast<const ParamPoints*>(list->ctx)->count_;
  };
  list_.get = [](const clap_input_events* list, uint32_t index) -> const clap_event_header* {
    const auto* self = static_cast<const ParamPoints*>(list->ctx);
    return index < self->count_ ? &self->events_[index].header : nullptr;
  };
}

void ParamPoints::add(uint32_t id, int32_t offset, double plain) {
  clap_event_param_value& event = events_[count_++];
  event.header = {sizeof event, static_cast<uint32_t>(std::max(offset, 0)), CLAP_CORE_EVENT_SPACE_ID,
                  CLAP_EVENT_PARAM_VALUE, 0};
  event.param_id = id;
  event.cookie = nullptr;
  event.note_id = -1;
  event.port_index = -1;
  event.channel = -1;
  event.key = -1;
  event.value = plain;
}

void ParamPoints::collect(IParameterChanges* changes, const ParamSet& params) {
  count_ = 0;
  if (!changes) return;
  Cursor cursors[maxQueues];
  uint32_t open = 0;
  const int32 queues = changes->getParameterCount();
  for (int32 q = 0; q < queues && open < maxQueues; ++q) {
    IParamValueQueue* queue = changes->getParameterData(q);
    const Param* param = queue ? params.lookup(queue->getParameterId()) : nullptr;
    const int32 points = param ? queue->getPointCount() : 0;
    if (points <= 0) continue;
    Cursor& cursor = cursors[open++];
    cursor.queue = queue;
    cursor.param = param;
    cursor.last = points - 1;
  }
  // Every queue keeps a slot for its last point; the rest go to early points in order.
  uint32_t spare = capacity - open;
  for (uint32_t c = 0; c < open; ++c) {
    const auto early = std::min<uint32_t>(static_cast<uint32_t>(cursors[c].last), spare);
    cursors[c].early = static_cast<int32>(early);
    spare -= early;
  }
  uint32_t live = 0;
  for (uint32_t c = 0; c < open; ++c)
    if (cursors[c].load(cursors[c].early > 0 ? 0 : cursors[c].last)) cursors[live++] = cursors[c];

  // Merge by offset; on equal offsets the earlier queue goes first.
  while (live > 0 && count_ < capacity) {
    uint32_t pick = 0;
    for (uint32_t c = 1; c < live; ++c)
      if (cursors[c].offset < cursors[pick].offset) pick = c;
    Cursor& cursor = cursors[pick];
    // A non-finite point is ignored, as everywhere else a value comes in.
    if (std::isfinite(cursor.value))
      add(cursor.param->id, cursor.offset, cursor.param->fromNormalized(cursor.value));
    if (!cursor.advance()) {
      for (uint32_t c = pick; c + 1 < live; ++c) cursors[c] = cursors[c + 1];
      --live;
    }
  }
}

}  // namespace kit::vst3
