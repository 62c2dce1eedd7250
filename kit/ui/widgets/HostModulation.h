#pragma once
// kit::ui::HostModulation: the live values of a plug-in whose parameters the host
// modulates. A continuous parameter has an assignment only while the host holds a
// non-zero offset on it; its live value is then the value it plays at, the value plus
// the offset clamped to the range. The offsets are written on the audio thread and
// read here, on the main thread, as the values are: whole, relaxed, without a lock.
// The host routes the modulation, so no payload is accepted.
#include <optional>

#include "kit/plugin/LiveValues.h"
#include "kit/ui/view/Widget.h"

namespace kit {
class ParamSet;
}

namespace kit::ui {

class HostModulation final : public LiveValueSource {
public:
  explicit HostModulation(const ParamSet& params) : params_(params) {}

  // From the value to the modulated value, in normalised units.
  std::optional<LiveRange> assignments(uint32_t paramId) const override;
  std::optional<double> liveValue(uint32_t paramId) const override;
  bool acceptsPayload(const Payload&, uint32_t) const override { return false; }
  void dropPayload(const Payload&, uint32_t) override {}

private:
  // The value and the modulated value of a modulated parameter, normalised.
  struct Span {
    double value;
    double modulated;
  };
  std::optional<Span> modulation(uint32_t paramId) const;

  const ParamSet& params_;
};

}  // namespace kit::ui
