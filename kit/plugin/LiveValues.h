#pragma once
// kit::LiveValueSource: what a plug-in with modulation offers its knobs: the range its
// assignments sweep around a parameter, the value the parameter plays at right now and
// whether a dragged "modulation" payload may be assigned to it. Plug-ins without
// modulation return no source from liveValues(). Main thread only. Declared here, beside
// the Plugin that hands it out; the editor implements and reads it.
#include <cstdint>
#include <optional>

namespace kit {

namespace ui {
struct Payload;  // a dragged payload (kit/ui/view/Widget.h)
}

// Offsets from the parameter's value, in normalised units (lower <= upper).
struct LiveRange {
  double lower = 0.0;
  double upper = 0.0;
};

class LiveValueSource {
public:
  virtual ~LiveValueSource() = default;
  // None when nothing is assigned to the parameter.
  virtual std::optional<LiveRange> assignments(uint32_t paramId) const = 0;
  // The normalised value the parameter plays at now; none (or negative) when it has none.
  virtual std::optional<double> liveValue(uint32_t paramId) const = 0;
  // Only payloads of kind "modulation" are offered.
  virtual bool acceptsPayload(const ui::Payload& payload, uint32_t paramId) const = 0;
  virtual void dropPayload(const ui::Payload& payload, uint32_t paramId) = 0;
};

}  // namespace kit
