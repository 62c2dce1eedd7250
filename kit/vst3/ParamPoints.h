#pragma once
// The host's parameter points of one VST3 process call as the CLAP parameter-value
// events the processing frame walks: plain values, merged from all queues in the order
// of their sample offsets (a point past the block applies after it). The array has a
// fixed size; when the host sends more points than it holds, the earliest points of
// each queue are kept and every parameter still gets its last point, so every value
// ends where the host left it. Non-finite points are skipped. Audio thread: no allocation, lock or wait.
#include <clap/clap.h>

#include <cstddef>
#include <cstdint>

#include "kit/param/Param.h"
#include "vst3/processing.h"

namespace kit::vst3 {

class ParamPoints {
public:
  static constexpr uint32_t capacity = 1024;  // events per process call
  static constexpr uint32_t maxQueues = 64;   // queues read per call (one per parameter)

  ParamPoints();
  ParamPoints(const ParamPoints&) = delete;
  ParamPoints& operator=(const ParamPoints&) = delete;

  // Reads changes (null: none) for the parameters of params; unknown ids are skipped.
  void collect(Steinberg::Vst::IParameterChanges* changes, const ParamSet& params);

  const clap_input_events* events() const { return &list_; }
  uint32_t count() const { return count_; }

private:
  void add(uint32_t id, int32_t offset, double plain);

  clap_event_param_value events_[capacity];
  uint32_t count_ = 0;
  clap_input_events list_;
};

}  // namespace kit::vst3
