// The VST3 face's own pieces: UTF-16 strings cut on code points, and the merging of
// the host's parameter points into the events the processing frame walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/vst3/ParamPoints.h"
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

}  // namespace
