// The VST3 face's own pieces: UTF-16 strings cut on code points, the merging of the
// host's parameter points into the events the processing frame walks, and the host's
// process context as the frame's transport.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/vst3/ParamPoints.h"
#include "kit/vst3/Transport.h"
#include "kit/vst3/Utf16.h"
#include "tools/vst3host/HostObjects.h"

namespace {

using namespace kit;

TEST(Vst3Utf16, CutsOnACodePointWithin127Units) {
  const std::string ascii(200, 'a');
  std::string pairs;  // U+1F50A, a surrogate pair each
  for (int i = 0; i < 70; ++i) pairs += "\xF0\x9F\x94\x8A";
  const struct {
    const char* name;
    std::string text;
    size_t units;
  } cases[] = {
      {"short", "Frequency", 9},
      {"long ASCII", ascii, 127},
      {"surrogate pairs", "x" + pairs, 127},                     // 1 + 63 pairs
      {"pair at the edge", std::string(126, 'b') + pairs, 126},  // the pair would not fit
      {"invalid byte",
       "a\xFF"
       "b",
       3},
  };
  for (const auto& c : cases) {
    char16_t buffer[128];
    vst3::copyUtf16(buffer, 128, c.text);
    EXPECT_EQ(std::char_traits<char16_t>::length(buffer), c.units) << c.name;
  }
  char16_t text[128];
  vst3::copyUtf16(text, 128, "-3.0 dB \xC2\xB5s \xF0\x9F\x94\x8A");
  EXPECT_EQ(vst3::toUtf8(text, 128), "-3.0 dB \xC2\xB5s \xF0\x9F\x94\x8A");
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(vst3::toUtf8(lone, 16),
            "a\xEF\xBF\xBD"
            "b");
}

const Param testParams[] = {
    {0, "a", "A", Unit::number, 0.0, 10.0, 0.0},
    {1, "b", "B", Unit::number, 0.0, 10.0, 0.0},
};

std::vector<std::pair<uint32_t, uint32_t>> timesAndIds(const vst3::ParamPoints& points) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  const clap_input_events* events = points.events();
  for (uint32_t i = 0; i < events->size(events); ++i) {
    const auto* e = reinterpret_cast<const clap_event_param_value*>(events->get(events, i));
    out.emplace_back(e->header.time, e->param_id);
  }
  return out;
}

TEST(Vst3ParamPoints, MergesQueuesByOffsetAsPlainValues) {
  ParamSet params(testParams);
  vst3host::ParameterChanges changes;
  changes.add(0, 5, 0.5);
  changes.add(0, 20, 1.0);
  changes.add(1, 5, 0.1);
  changes.add(1, 10, 0.2);
  changes.add(7, 1, 0.3);   // no such parameter
  changes.add(1, -4, 0.3);  // a broken offset reads as 0, in queue order
  auto points = std::make_unique<vst3::ParamPoints>();
  points->collect(&changes, params);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{5, 0}, {5, 1}, {10, 1}, {0, 1}, {20, 0}};
  EXPECT_EQ(timesAndIds(*points), expected);
  const clap_input_events* events = points->events();
  EXPECT_DOUBLE_EQ(reinterpret_cast<const clap_event_param_value*>(events->get(events, 0))->value, 5.0);
  points->collect(nullptr, params);
  EXPECT_EQ(points->count(), 0u);
}

TEST(Vst3ParamPoints, FullArrayKeepsEveryLastPoint) {
  ParamSet params(testParams);
  vst3host::ParameterChanges changes;
  for (int i = 0; i < 2000; ++i) changes.add(0, i, 0.1);
  changes.add(1, 0, 0.4);
  changes.add(1, 3000, 0.7);
  auto points = std::make_unique<vst3::ParamPoints>();
  points->collect(&changes, params);
  ASSERT_EQ(points->count(), vst3::ParamPoints::capacity);
  const auto merged = timesAndIds(*points);
  EXPECT_EQ(merged.back(), (std::pair<uint32_t, uint32_t>{3000, 1}));
  EXPECT_EQ(merged[merged.size() - 2], (std::pair<uint32_t, uint32_t>{1999, 0}));
}

TEST(Vst3Transport, OnlyValidFinitePartsOfTheContext) {
  using Context = Steinberg::Vst::ProcessContext;
  constexpr double beat = static_cast<double>(CLAP_BEATTIME_FACTOR);
  const auto context = [](uint32_t state, double tempo, double quarters, double bar, int32_t num,
                          int32_t den) {
    Context c{};
    c.state = state;
    c.tempo = tempo;
    c.projectTimeMusic = quarters;
    c.barPositionMusic = bar;
    c.timeSigNumerator = num;
    c.timeSigDenominator = den;
    return c;
  };
  const uint32_t timeline = Context::kProjectTimeMusicValid | Context::kBarPositionValid;
  const struct {
    const char* name;
    Context in;
    uint32_t flags;
    double tempo;
    int64_t songPos, barStart;
    uint16_t num, den;
  } cases[] = {
      {"nothing valid", context(0, 99, 3, 2, 7, 8), 0, 0, 0, 0, 0, 0},
      {"tempo", context(Context::kTempoValid, 140, 0, 0, 0, 0), CLAP_TRANSPORT_HAS_TEMPO, 140, 0, 0, 0, 0},
      {"NaN tempo", context(Context::kTempoValid, std::nan(""), 0, 0, 0, 0), 0, 0, 0, 0, 0, 0},
      {"playing on the timeline", context(Context::kPlaying | timeline, 0, 6.5, 4, 0, 0),
       CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_HAS_BEATS_TIMELINE, 0, static_cast<int64_t>(6.5 * beat),
       static_cast<int64_t>(4 * beat), 0, 0},
      {"bar without song position", context(Context::kBarPositionValid, 0, 6.5, 4, 0, 0), 0, 0, 0, 0, 0, 0},
      {"position beyond fixed point", context(timeline, 0, 1e12, 4, 0, 0), 0, 0, 0, 0, 0, 0},
      {"time signature", context(Context::kTimeSigValid, 0, 0, 0, 7, 8), CLAP_TRANSPORT_HAS_TIME_SIGNATURE, 0,
       0, 0, 7, 8},
      {"time signature over 0", context(Context::kTimeSigValid, 0, 0, 0, 3, 0), 0, 0, 0, 0, 0, 0},
      {"time signature too large", context(Context::kTimeSigValid, 0, 0, 0, 70000, 4), 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const clap_event_transport t = vst3::transportOf(c.in);
    EXPECT_EQ(t.flags, c.flags) << c.name;
    EXPECT_EQ(t.tempo, c.tempo) << c.name;
    EXPECT_EQ(t.song_pos_beats, c.songPos) << c.name;
    EXPECT_EQ(t.bar_start, c.barStart) << c.name;
    EXPECT_EQ(t.tsig_num, c.num) << c.name;
    EXPECT_EQ(t.tsig_denom, c.den) << c.name;
    EXPECT_EQ(t.header.type, CLAP_EVENT_TRANSPORT);
  }
}

}  // namespace
