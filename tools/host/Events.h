#pragma once

// Event lists for process and params flush calls.
//
// InputEvents holds copies of the events a test adds, in the order added (a test that
// wants events out of order adds them out of order). OutputEvents records every event
// a plug-in pushes and can be told to refuse pushes. Neither allocates inside the
// plug-in's calls while within the capacity given at construction.

#include <clap/clap.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kit::host {

class InputEvents {
public:
  InputEvents();
  const clap_input_events_t* list() const { return &list_; }

  size_t size() const { return offsets_.size(); }
  void clear();

  // Core events; channel, key and note id -1 mean "any" as in CLAP.
  void paramValue(uint32_t time, clap_id param, double value, void* cookie = nullptr);
  void paramMod(uint32_t time, clap_id param, double amount);
  void gestureBegin(uint32_t time, clap_id param);
  void gestureEnd(uint32_t time, clap_id param);
  void noteOn(uint32_t time, int16_t key, double velocity = 1.0, int16_t port = 0, int16_t channel = 0,
              int32_t noteId = -1);
  void noteOff(uint32_t time, int16_t key, double velocity = 0.0, int16_t port = 0, int16_t channel = 0,
               int32_t noteId = -1);
  // A note event of any note type (choke, end) with all fields given.
  void note(uint16_t type, uint32_t time, int16_t key, double velocity, int16_t port, int16_t channel,
            int32_t noteId);
  void midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t port = 0);
  // A transport event; header fields of the given record are replaced.
  void transport(uint32_t time, const clap_event_transport_t& record);

  // Any event record; header.size is set to sizeof(T). Returns the stored copy,
  // valid until the next event is added.
  template <typename T>
  T& add(const T& event) {
    T& stored = *static_cast<T*>(addBytes(&event, sizeof(T)));
    stored.header.size = sizeof(T);
    return stored;
  }
  // Raw bytes taken as an event as they are: the header's size field is not
  // touched, so a test can build events shorter than their record claims, or
  // events of a foreign event space.
  void* addBytes(const void* bytes, size_t size);
  // An entry whose get() answers null.
  void addNull();

  // The stored event at index (null for an addNull entry or out of range).
  const clap_event_header_t* get(uint32_t index) const;

private:
  static uint32_t sizeOf(const clap_input_events_t* list);
  static const clap_event_header_t* getAt(const clap_input_events_t* list, uint32_t index);
  static clap_event_header_t header(uint32_t size, uint32_t time, uint16_t type);

  clap_input_events_t list_{};
  std::vector<uint64_t> storage_;  // 8-byte aligned event bytes
  std::vector<int64_t> offsets_;   // into storage_, in uint64 units; -1 for a null entry
};

// A host transport record: tempo in bpm, position and bar start in beats (stored
// as CLAP fixed point), time signature; flags for tempo, beats timeline, time
// signature, and playing when asked.
clap_event_transport_t makeTransport(double tempo, double beats, bool playing, double barStart = 0.0,
                                     uint16_t tsigNum = 4, uint16_t tsigDenom = 4);

class OutputEvents {
public:
  // capacity: bytes of event storage reserved up front (pushes beyond it still
  // succeed, but allocate).
  explicit OutputEvents(size_t capacityBytes = 1 << 20, size_t capacityEvents = 8192);
  const clap_output_events_t* list() const { return &list_; }

  // Refuse every push from now on (true), or accept again (false).
  void refuse(bool refusing) { acceptLimit_ = refusing ? 0 : SIZE_MAX; }
  // Accept only this many more pushes, then refuse.
  void acceptOnly(size_t pushes) { acceptLimit_ = pushes; }

  size_t size() const { return offsets_.size(); }   // accepted events
  size_t refusedCount() const { return refused_; }  // pushes answered false
  void clear();                                     // forgets events and refusals

  const clap_event_header_t& header(size_t index) const;
  // The accepted event at index as T; null when its size or type do not match
  // (type is checked only when given).
  template <typename T>
  const T* as(size_t index, int type = -1) const {
    const clap_event_header_t& h = header(index);
    if (h.size != sizeof(T) || (type >= 0 && h.type != type)) return nullptr;
    return reinterpret_cast<const T*>(&h);
  }

private:
  static bool tryPush(const clap_output_events_t* list, const clap_event_header_t* event);

  clap_output_events_t list_{};
  std::vector<uint64_t> storage_;
  std::vector<size_t> offsets_;
  size_t acceptLimit_ = SIZE_MAX;
  size_t refused_ = 0;
};

}  // namespace kit::host
