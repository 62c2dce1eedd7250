#pragma once
// Reading host event lists without trusting them: a missing list or function, a null
// event and an event shorter than its record all read as "no event".
#include <clap/clap.h>

#include <cstdint>

namespace kit {

inline uint32_t eventCount(const clap_input_events* events) {
  return events && events->size ? events->size(events) : 0;
}

inline const clap_event_header* eventAt(const clap_input_events* events, uint32_t index) {
  if (!events || !events->get) return nullptr;
  const clap_event_header* header = events->get(events, index);
  if (!header || header->size < sizeof(clap_event_header)) return nullptr;
  return header;
}

// The event as its full record, or null when it is shorter than that record.
template <class Event>
const Event* eventAs(const clap_event_header* header) {
  return header && header->size >= sizeof(Event) ? reinterpret_cast<const Event*>(header) : nullptr;
}

inline bool isCore(const clap_event_header* header) { return header->space_id == CLAP_CORE_EVENT_SPACE_ID; }

// A parameter-value event for the whole parameter: no note, port, channel or key.
inline clap_event_param_value paramValueEvent(uint32_t time, clap_id id, double value,
                                              void* cookie = nullptr) {
  clap_event_param_value event{};
  event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
  event.param_id = id;
  event.cookie = cookie;
  event.note_id = -1;
  event.port_index = -1;
  event.channel = -1;
  event.key = -1;
  event.value = value;
  return event;
}

}  // namespace kit
