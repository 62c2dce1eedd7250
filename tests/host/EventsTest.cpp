// Event lists: the input list hands out what was added, in order, with null and
// short entries on demand; the output list records pushes and refuses on demand.
#include "tools/host/Events.h"

#include <gtest/gtest.h>

namespace kit::host {
namespace {

TEST(InputEvents, BuildsCoreEventsInTheOrderAdded) {
  InputEvents in;
  in.paramValue(5, 2, 0.25);
  in.gestureBegin(1, 2);
  in.noteOn(3, 60, 0.5, 0, 1, 42);
  in.midi(4, 0x91, 64, 0);
  clap_event_transport_t transport{};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
  transport.tempo = 90;
  in.transport(0, transport);
  in.addNull();

  const clap_input_events_t* list = in.list();
  ASSERT_EQ(list->size(list), 6u);
  const auto* value = reinterpret_cast<const clap_event_param_value_t*>(list->get(list, 0));
  EXPECT_EQ(value->header.size, 56u);
  EXPECT_EQ(value->header.type, CLAP_EVENT_PARAM_VALUE);
  EXPECT_EQ(value->header.time, 5u);
  EXPECT_EQ(value->param_id, 2u);
  EXPECT_EQ(value->note_id, -1);
  EXPECT_EQ(value->key, -1);
  EXPECT_EQ(value->value, 0.25);
  EXPECT_EQ(list->get(list, 1)->size, 20u);
  EXPECT_EQ(list->get(list, 1)->type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  const auto* note = reinterpret_cast<const clap_event_note_t*>(list->get(list, 2));
  EXPECT_EQ(note->key, 60);
  EXPECT_EQ(note->channel, 1);
  EXPECT_EQ(note->note_id, 42);
  const auto* midi = reinterpret_cast<const clap_event_midi_t*>(list->get(list, 3));
  EXPECT_EQ(midi->data[0], 0x91);
  EXPECT_EQ(midi->data[2], 0);
  const auto* t = reinterpret_cast<const clap_event_transport_t*>(list->get(list, 4));
  EXPECT_EQ(t->header.type, CLAP_EVENT_TRANSPORT);
  EXPECT_EQ(t->tempo, 90);
  EXPECT_EQ(list->get(list, 5), nullptr);
  EXPECT_EQ(list->get(list, 6), nullptr);
}

TEST(InputEvents, TransportRecordUsesFixedPointBeats) {
  const clap_event_transport_t t = makeTransport(140, 2.5, true, 2.0, 7, 8);
  EXPECT_EQ(t.song_pos_beats, int64_t(5) << 30);
  EXPECT_EQ(t.bar_start, int64_t(1) << 32);
  EXPECT_TRUE(t.flags & CLAP_TRANSPORT_IS_PLAYING);
  EXPECT_TRUE(t.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE);
  EXPECT_FALSE(makeTransport(140, 0, false).flags & CLAP_TRANSPORT_IS_PLAYING);
  EXPECT_EQ(t.tsig_num, 7);
  EXPECT_EQ(t.header.size, sizeof t);
}

TEST(InputEvents, RawBytesKeepTheirClaimedSize) {
  InputEvents in;
  clap_event_header_t shortValue{8, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
  in.addBytes(&shortValue, sizeof shortValue);
  EXPECT_EQ(in.get(0)->size, 8u);
  EXPECT_EQ(in.get(0)->type, CLAP_EVENT_PARAM_VALUE);
}

TEST(OutputEvents, RecordsPushesAndRefusesOnDemand) {
  OutputEvents out;
  const clap_output_events_t* list = out.list();
  clap_event_param_gesture_t gesture{
      {sizeof gesture, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_END, 0}, 4};
  EXPECT_TRUE(list->try_push(list, &gesture.header));
  out.acceptOnly(1);
  EXPECT_TRUE(list->try_push(list, &gesture.header));
  EXPECT_FALSE(list->try_push(list, &gesture.header));
  out.refuse(false);
  EXPECT_FALSE(list->try_push(list, nullptr));
  clap_event_header_t tooShort{4, 0, 0, 0, 0};
  EXPECT_FALSE(list->try_push(list, &tooShort));

  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out.refusedCount(), 3u);
  const auto* copy = out.as<clap_event_param_gesture_t>(1, CLAP_EVENT_PARAM_GESTURE_END);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->param_id, 4u);
  EXPECT_EQ(out.as<clap_event_param_value_t>(1), nullptr);
  EXPECT_EQ(out.as<clap_event_param_gesture_t>(1, CLAP_EVENT_PARAM_GESTURE_BEGIN), nullptr);
}

}  // namespace
}  // namespace kit::host
