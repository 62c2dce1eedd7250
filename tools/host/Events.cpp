/*
 * Implements the two event lists that a plug-in sees through CLAP's C callbacks. Both store events
 * back to back in a vector of 64-bit words, with a second vector giving the word at which each
 * event starts. The static callbacks find their object again through the list's ctx pointer. Input
 * events are built by the typed methods and read by the plug-in; output events travel the other
 * way, through tryPush.
 */
#include "tools/host/Events.h"

#include <algorithm>
#include <cmath>

namespace kit::host {

// ----- InputEvents

InputEvents::InputEvents() {
  // ctx holds this object's address, so the list is only good while the object stays where it was
  // built.
  list_.ctx = this;
  list_.size = sizeOf;
  list_.get = getAt;
}

uint32_t InputEvents::sizeOf(const clap_input_events_t* list) {
  return uint32_t(static_cast<const InputEvents*>(list->ctx)->size());
}

const clap_event_header_t* InputEvents::getAt(const clap_input_events_t* list, uint32_t index) {
  return static_cast<const InputEvents*>(list->ctx)->get(index);
}

const clap_event_header_t* InputEvents::get(uint32_t index) const {
  // A negative offset marks an entry made by addNull, which counts in size() but has no bytes.
  if (index >= offsets_.size() || offsets_[index] < 0) return nullptr;
  return reinterpret_cast<const clap_event_header_t*>(storage_.data() + offsets_[index]);
}

void InputEvents::clear() {
  storage_.clear();
  offsets_.clear();
}

void* InputEvents::addBytes(const void* bytes, size_t size) {
  const size_t offset = storage_.size();
  // The size is rounded up to whole words so that the next event starts aligned: 33 bytes take (33
  // + 7) / 8 = 5 words. Empty input still takes one word, so its offset lies inside the storage.
  // Growing may move the storage, which invalidates pointers to earlier events.
  storage_.resize(offset + std::max<size_t>(1, (size + 7) / 8));
  std::memcpy(storage_.data() + offset, bytes, size);
  offsets_.push_back(int64_t(offset));
  return storage_.data() + offset;
}

void InputEvents::addNull() { offsets_.push_back(-1); }

clap_event_header_t InputEvents::header(uint32_t size, uint32_t time, uint16_t type) {
  return clap_event_header_t{size, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

void InputEvents::paramValue(uint32_t time, clap_id param, double value, void* cookie) {
  clap_event_param_value_t e{};
  e.header = header(sizeof e, time, CLAP_EVENT_PARAM_VALUE);
  e.param_id = param;
  e.cookie = cookie;
  e.note_id = -1;
  e.port_index = -1;
  e.channel = -1;
  e.key = -1;
  e.value = value;
  add(e);
}

void InputEvents::paramMod(uint32_t time, clap_id param, double amount) {
  clap_event_param_mod_t e{};
  e.header = header(sizeof e, time, CLAP_EVENT_PARAM_MOD);
  e.param_id = param;
  e.note_id = -1;
  e.port_index = -1;
  e.channel = -1;
  e.key = -1;
  e.amount = amount;
  add(e);
}

void InputEvents::gestureBegin(uint32_t time, clap_id param) {
  // The size is given as 0 because add() writes the real one into the stored copy.
  add(clap_event_param_gesture_t{header(0, time, CLAP_EVENT_PARAM_GESTURE_BEGIN), param});
}

void InputEvents::gestureEnd(uint32_t time, clap_id param) {
  add(clap_event_param_gesture_t{header(0, time, CLAP_EVENT_PARAM_GESTURE_END), param});
}

void InputEvents::note(uint16_t type, uint32_t time, int16_t key, double velocity, int16_t port,
                       int16_t channel, int32_t noteId) {
  clap_event_note_t e{};
  e.header = header(sizeof e, time, type);
  e.note_id = noteId;
  e.port_index = port;
  e.channel = channel;
  e.key = key;
  e.velocity = velocity;
  add(e);
}

void InputEvents::noteOn(uint32_t time, int16_t key, double velocity, int16_t port, int16_t channel,
                         int32_t noteId) {
  note(CLAP_EVENT_NOTE_ON, time, key, velocity, port, channel, noteId);
}

void InputEvents::noteOff(uint32_t time, int16_t key, double velocity, int16_t port, int16_t channel,
                          int32_t noteId) {
  note(CLAP_EVENT_NOTE_OFF, time, key, velocity, port, channel, noteId);
}

void InputEvents::midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t port) {
  clap_event_midi_t e{};
  e.header = header(sizeof e, time, CLAP_EVENT_MIDI);
  e.port_index = port;
  e.data[0] = status;
  e.data[1] = data1;
  e.data[2] = data2;
  add(e);
}

void InputEvents::transport(uint32_t time, const clap_event_transport_t& record) {
  clap_event_transport_t e = record;
  // Only the copy's header is replaced; the caller's record stays as it was.
  e.header = header(sizeof e, time, CLAP_EVENT_TRANSPORT);
  add(e);
}

clap_event_transport_t makeTransport(double tempo, double beats, bool playing, double barStart,
                                     uint16_t tsigNum, uint16_t tsigDenom) {
  clap_event_transport_t t{};
  t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE |
            (playing ? uint32_t(CLAP_TRANSPORT_IS_PLAYING) : 0u);
  // CLAP beat time is fixed point with 31 fractional bits: 1.5 beats become 1.5 * 2^31 =
  // 3221225472. Rounding to the nearest step avoids the bias that plain truncation would give.
  t.song_pos_beats = clap_beattime(std::llround(beats * double(CLAP_BEATTIME_FACTOR)));
  t.bar_start = clap_beattime(std::llround(barStart * double(CLAP_BEATTIME_FACTOR)));
  t.tempo = tempo;
  t.tsig_num = tsigNum;
  t.tsig_denom = tsigDenom;
  return t;
}

// ----- OutputEvents

OutputEvents::OutputEvents(size_t capacityBytes, size_t capacityEvents) {
  list_.ctx = this;
  list_.try_push = tryPush;
  // The capacity is in bytes but the vector counts 8-byte words: the default 1 << 20 bytes
  // reserves 131072 words.
  storage_.reserve(capacityBytes / 8);
  offsets_.reserve(capacityEvents);
}

void OutputEvents::clear() {
  // Clearing keeps the reserved capacity, so later pushes within it still do not allocate. The
  // accept limit is also left as it is: a list told to refuse goes on refusing.
  storage_.clear();
  offsets_.clear();
  refused_ = 0;
}

const clap_event_header_t& OutputEvents::header(size_t index) const {
  // at() throws for an index past the last accepted event. The reference holds until a later push
  // makes the storage grow or clear() is called.
  return *reinterpret_cast<const clap_event_header_t*>(storage_.data() + offsets_.at(index));
}

bool OutputEvents::tryPush(const clap_output_events_t* list, const clap_event_header_t* event) {
  auto& self = *static_cast<OutputEvents*>(list->ctx);
  // A null event or one whose size cannot hold its header is refused, as a real
  // host would have to; it is counted so tests can see it.
  if (!event || event->size < sizeof(clap_event_header_t) || self.acceptLimit_ == 0) {
    ++self.refused_;
    return false;
  }
  // SIZE_MAX stands for no limit and is never counted down. After acceptOnly(2) the limit goes 2,
  // 1, 0, so the third push is refused. Refused pushes do not use it up.
  if (self.acceptLimit_ != SIZE_MAX) --self.acceptLimit_;
  const size_t offset = self.storage_.size();
  self.storage_.resize(offset + (event->size + 7) / 8);
  // The whole event is copied by its own size field, so the plug-in may reuse its record once the
  // push returns.
  std::memcpy(self.storage_.data() + offset, event, event->size);
  self.offsets_.push_back(offset);
  return true;
}

}  // namespace kit::host
