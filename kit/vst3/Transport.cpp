/*
 * Turns one VST3 process context into a CLAP transport event, keeping no state between calls. The
 * record starts zeroed, and a field is filled only after its state bit is set and its value passes
 * a range or finiteness check. The matching CLAP flag is raised in the same step, so a field left
 * at 0 reads as absent, not as a real zero.
 */
#include "kit/vst3/Transport.h"

#include <cmath>

namespace kit::vst3 {

using namespace Steinberg::Vst;

clap_event_transport transportOf(const ProcessContext& context) {
  clap_event_transport t{};
  t.header = {sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  // Positions CLAP's 64-bit fixed-point beats hold (about 4e9 quarter notes either way).
  const auto representable = [](double quarters) {
    // The limit keeps llround in range: 4.0e9 times CLAP's factor of 2^31 is about 8.59e18, under
    // the int64 maximum of about 9.22e18. NaN and infinities are refused too.
    return std::isfinite(quarters) && std::fabs(quarters) < 4.0e9;
  };
  const auto beats = [](double quarters) {
    // For example 1.5 quarter notes become 1.5 * 2^31 = 3221225472.
    return static_cast<clap_beattime>(std::llround(quarters * static_cast<double>(CLAP_BEATTIME_FACTOR)));
  };
  if ((context.state & ProcessContext::kTempoValid) && std::isfinite(context.tempo)) {
    t.flags |= CLAP_TRANSPORT_HAS_TEMPO;
    t.tempo = context.tempo;
  }
  if ((context.state & ProcessContext::kProjectTimeMusicValid) && representable(context.projectTimeMusic)) {
    t.flags |= CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
    t.song_pos_beats = beats(context.projectTimeMusic);
    // Nested because CLAP has no flag for bar_start alone: it is read under the beats timeline
    // flag, and stays 0 when the host gives no usable bar position.
    if ((context.state & ProcessContext::kBarPositionValid) && representable(context.barPositionMusic))
      t.bar_start = beats(context.barPositionMusic);
  }
  if (context.state & ProcessContext::kPlaying) t.flags |= CLAP_TRANSPORT_IS_PLAYING;
  // The upper bounds guard the narrowing to uint16_t below, where 65537 would otherwise turn into
  // 1.
  if ((context.state & ProcessContext::kTimeSigValid) && context.timeSigNumerator > 0 &&
      context.timeSigNumerator <= 0xFFFF && context.timeSigDenominator > 0 &&
      context.timeSigDenominator <= 0xFFFF) {
    t.flags |= CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
    t.tsig_num = static_cast<uint16_t>(context.timeSigNumerator);
    t.tsig_denom = static_cast<uint16_t>(context.timeSigDenominator);
  }
  return t;
}

}  // namespace kit::vst3
