/*
 * Turns the host's offsets into normalised values for the widgets. modulation() alone decides
 * whether a parameter counts as modulated; both public queries derive their answer from its span.
 */
#include "kit/ui/widgets/HostModulation.h"

#include <algorithm>

#include "kit/param/Param.h"

namespace kit::ui {

std::optional<HostModulation::Span> HostModulation::modulation(uint32_t paramId) const {
  const ptrdiff_t i = params_.indexOf(paramId);
  if (i < 0) return std::nullopt;
  const auto index = static_cast<size_t>(i);
  const Param& param = params_.table()[index];
  if (!param.modulatable || param.stepped() || params_.offset(index) == 0.0) return std::nullopt;
  return Span{param.toNormalized(params_.value(index)), param.toNormalized(params_.modulated(index))};
}

std::optional<LiveRange> HostModulation::assignments(uint32_t paramId) const {
  const std::optional<Span> s = modulation(paramId);
  if (!s) return std::nullopt;
  const double reach = s->modulated - s->value;
  // One end is zero: from 0.5 to 0.3 gives -0.2..0, from 0.5 to 0.8 gives 0..0.3.
  return LiveRange{std::min(reach, 0.0), std::max(reach, 0.0)};
}

std::optional<double> HostModulation::liveValue(uint32_t paramId) const {
  const std::optional<Span> s = modulation(paramId);
  if (!s) return std::nullopt;
  return s->modulated;
}

}  // namespace kit::ui
