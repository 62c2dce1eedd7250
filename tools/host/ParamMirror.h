#pragma once

// What a strict host knows of its plug-in's parameter values, and the rule it checks.
//
// The host knows the last value it sent (parameter-value events of process and flush),
// what it read at the last values rescan, and what the plug-in's output events said, but
// those only once its main thread has read them: as the reference CLAP host does, the
// events of one process or flush call go into a queue when the call ends, and the main
// thread takes them at its own idle (readOutputs), not at the push. Per parameter the
// queue keeps the latest value. At every rescan without CLAP_PARAM_RESCAN_VALUES the host
// reads every value again; one that differs from what it knows is a violation: the
// plug-in changed a value the host has not been told of (yet), and strict hosts abort.
//
// Threads: watch, forget, readOutputs and rescan on the main thread; noteInput,
// noteOutput and publishOutputs on whichever thread runs process or flush. The known
// values are preallocated at watch, so noting events does not allocate.

#include <clap/clap.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kit::host {

class ParamMirror {
public:
  // Starts watching plugin (replacing any other): its ids, names and current values.
  // False when it is already the watched one.
  bool watch(const clap_plugin_t* plugin);
  // Stops watching, when plugin is the watched one.
  void forget(const clap_plugin_t* plugin);
  const clap_plugin_t* watched() const;

  // Parameter-value events among the host's input events.
  void noteInput(const clap_input_events_t* in);
  // One event the plug-in pushed and the host took: held with the call's other events.
  void noteOutput(const clap_event_header_t* event);
  // The call that pushed them returned: its events go into the host's queue.
  void publishOutputs();
  // The host's main thread at its idle: what the queue holds becomes known. Returns how
  // many values it took. Events that broke the host's rules since the last read (a
  // gesture begun twice, ended without a begin, an unknown id) go to `report` here.
  size_t readOutputs();
  std::function<void(const std::string& violation)> report;  // set by Host
  // Values in the queue or held by a running call, not yet read.
  size_t unreadOutputs() const;
  // The plug-in asked for a rescan: a values rescan reads every value; any other rescan
  // compares. Returns one line per value that differs from what the host knows, with the
  // reference host's message.
  std::vector<std::string> rescan(uint32_t flags);

private:
  // A value that is on its way to the host's knowledge, or nothing.
  struct Slot {
    bool full = false;
    double value = 0.0;
  };
  struct Known {
    clap_id id = 0;
    std::string name;
    double value = 0.0;
    Slot held;               // pushed during the running call
    Slot queued;             // published, waiting for the main thread
    bool adjusting = false;  // inside a gesture of the plug-in's events
  };
  // The plug-in's current values in the order of known_ (false when a read fails).
  bool read(std::vector<double>& values) const;
  void note(clap_id id, double value);

  mutable std::mutex mutex_;
  const clap_plugin_t* plugin_ = nullptr;
  const clap_plugin_params_t* params_ = nullptr;
  std::vector<Known> known_;
  std::vector<std::string> eventViolations_;  // found at the push, reported at the next read
};

// An output event list for one plug-in call: passes every event on to target and tells
// the mirror of each one target takes; they reach the host's queue when this goes away.
class MirroredOutput {
public:
  MirroredOutput(ParamMirror& mirror, const clap_output_events_t* target);
  // The call is over: its events go into the host's queue (ParamMirror::publishOutputs).
  ~MirroredOutput();
  MirroredOutput(const MirroredOutput&) = delete;
  MirroredOutput& operator=(const MirroredOutput&) = delete;
  // The list to hand to the plug-in; null when target is null.
  const clap_output_events_t* list() const { return target_ ? &list_ : nullptr; }

private:
  static bool tryPush(const clap_output_events_t* list, const clap_event_header_t* event);
  clap_output_events_t list_{};
  ParamMirror& mirror_;
  const clap_output_events_t* target_;
};

}  // namespace kit::host
