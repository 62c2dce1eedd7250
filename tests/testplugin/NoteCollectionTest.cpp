// Note collection of the processing frame, seen by the note-taking test plug-ins:
// the 1024-note buffer, stable time order, dropped notes, MIDI notes, port rules,
// note times clamped into the block and assigned to their sub-blocks.
#include <gtest/gtest.h>

#include "tests/testplugin/TestPluginRig.h"

namespace kit::testplugin {
namespace {

using host::AudioBuffers;
using host::InputEvents;

struct NoteCase {
  const char* name;
  void (*events)(InputEvents&);
  std::vector<Note> expected;  // time, on, key, channel, velocity, noteId
};

class NoteCollection : public ::testing::TestWithParam<const char*> {};

TEST_P(NoteCollection, EventsBecomeNotesByTheRules) {
  TestPluginRig rig(GetParam());
  ASSERT_TRUE(rig.ready());
  const NoteCase cases[] = {
      {"clap notes, same times keep list order",
       [](InputEvents& in) {
         in.noteOn(5, 61, 0.5);
         in.noteOn(1, 62, 0.5);
         in.noteOff(5, 63, 0.25);
         in.noteOn(0, 64, 0.5, 0, 3, 77);
         in.noteOn(1, 65, 0.5);
       },
       {{0, true, 64, 3, 0.5f, 77},
        {1, true, 62, 0, 0.5f, -1},
        {1, true, 65, 0, 0.5f, -1},
        {5, true, 61, 0, 0.5f, -1},
        {5, false, 63, 0, 0.25f, -1}}},
      {"port 0 and -1 are taken, port 1 is not; velocity clamped to 0..1",
       [](InputEvents& in) {
         in.noteOn(0, 60, 1.5, 0);
         in.noteOn(0, 61, -0.5, -1);
         in.noteOn(0, 62, 0.5, 1);
       },
       {{0, true, 60, 0, 1.0f, -1}, {0, true, 61, 0, 0.0f, -1}}},
      {"midi note on, off, velocity 0 is off; other status bytes and port 1 skipped",
       [](InputEvents& in) {
         in.midi(0, 0x92, 60, 127);
         in.midi(1, 0x95, 61, 0);
         in.midi(2, 0x80, 62, 64);
         in.midi(3, 0xB0, 7, 100);  // control change
         in.midi(4, 0x90, 63, 100, 1);
         in.midi(5, 0x90, 0xC0 | 64, 0xFF);  // data bytes masked to 7 bits
       },
       {{0, true, 60, 2, 1.0f, -1},
        {1, false, 61, 5, 0.0f, -1},
        {2, false, 62, 0, 64 / 127.0f, -1},
        {5, true, 64, 0, 1.0f, -1}}},
      {"choke, end, expression and foreign events are not notes",
       [](InputEvents& in) {
         in.note(CLAP_EVENT_NOTE_CHOKE, 0, 60, 0, 0, 0, -1);
         in.note(CLAP_EVENT_NOTE_END, 0, 60, 0, 0, 0, -1);
         clap_event_note_t foreign{};
         foreign.header = {sizeof foreign, 0, 1, CLAP_EVENT_NOTE_ON, 0};
         foreign.key = 60;
         in.addBytes(&foreign, sizeof foreign);
         in.addNull();
         in.noteOn(0, 66, 1.0);
       },
       {{0, true, 66, 0, 1.0f, -1}}},
      {"times past the block end are clamped to its last frame",
       [](InputEvents& in) {
         in.noteOn(100000, 60, 1.0);
         in.noteOn(63, 61, 1.0);
       },
       {{63, true, 60, 0, 1.0f, -1}, {63, true, 61, 0, 1.0f, -1}}},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioBuffers buffers = AudioBuffers::stereo(64);
    InputEvents in;
    c.events(in);
    const ProbeRecord& seen = rig.run(buffers, 64, in);
    ASSERT_EQ(seen.blockCount, 1u);
    ASSERT_EQ(seen.noteCount, c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const Note &got = seen.notes[i], &want = c.expected[i];
      EXPECT_EQ(got.time, want.time) << i;
      EXPECT_EQ(got.on, want.on) << i;
      EXPECT_EQ(got.key, want.key) << i;
      EXPECT_EQ(got.channel, want.channel) << i;
      EXPECT_FLOAT_EQ(got.velocity, want.velocity) << i;
      EXPECT_EQ(got.noteId, want.noteId) << i;
    }
  }
}

TEST_P(NoteCollection, TheBufferHolds1024NotesInTimeOrderAndCountsTheRest) {
  TestPluginRig rig(GetParam());
  ASSERT_TRUE(rig.ready());
  AudioBuffers buffers = AudioBuffers::stereo(2048);
  InputEvents in;
  // 1030 notes at descending times: every insertion goes to the front.
  for (int i = 0; i < 1030; ++i) in.noteOn(uint32_t(1029 - i), int16_t(i % 128), 1.0);
  const ProbeRecord& seen = rig.run(buffers, 2048, in);
  ASSERT_EQ(seen.noteCount, 1024u);
  for (uint64_t i = 1; i < seen.noteCount; ++i) {
    ASSERT_LE(seen.notes[i - 1].time, seen.notes[i].time) << i;
  }
  EXPECT_EQ(seen.notes[0].time, 6u);  // the last six (times 5..0) found the buffer full
  EXPECT_EQ(seen.droppedNotes, 6u);

  // The count is cumulative; the buffer itself starts empty in every call.
  EXPECT_EQ(rig.run(buffers, 2048, in).droppedNotes, 12u);
  InputEvents one;
  one.noteOn(0, 60);
  const ProbeRecord& next = rig.run(buffers, 64, one);
  EXPECT_EQ(next.noteCount, 1u);
  EXPECT_EQ(next.droppedNotes, 12u);
}

TEST_P(NoteCollection, NotesGoToTheirSubBlockWithTimesRelativeToIt) {
  TestPluginRig rig(GetParam());
  ASSERT_TRUE(rig.ready());
  AudioBuffers buffers = AudioBuffers::stereo(64);
  InputEvents in;
  in.noteOn(10, 60);
  in.paramValue(32, level, 80);  // splits the block at 32
  in.noteOn(32, 61);             // notes do not split
  in.noteOn(40, 62);
  const ProbeRecord& seen = rig.run(buffers, 64, in);
  ASSERT_EQ(seen.blockCount, 2u);
  EXPECT_EQ(seen.blocks[0].frames, 32u);
  EXPECT_EQ(seen.blocks[0].level, 50.0);
  ASSERT_EQ(seen.blocks[0].noteCount, 1u);
  EXPECT_EQ(seen.notes[seen.blocks[0].noteBegin].time, 10u);
  EXPECT_EQ(seen.blocks[1].frames, 32u);
  EXPECT_EQ(seen.blocks[1].level, 80.0);
  ASSERT_EQ(seen.blocks[1].noteCount, 2u);
  EXPECT_EQ(seen.notes[seen.blocks[1].noteBegin].time, 0u);
  EXPECT_EQ(seen.notes[seen.blocks[1].noteBegin + 1].time, 8u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoteCollection, ::testing::Values(noteEffectId, instrumentId),
                         [](const auto& kind) {
                           return std::string(kind.param == noteEffectId ? "noteEffect" : "instrument");
                         });

TEST(NotePorts, OneClapInputNamedNotes) {
  for (const char* id : {noteEffectId, instrumentId}) {
    SCOPED_TRACE(id);
    TestPluginRig rig(id);
    ASSERT_TRUE(rig.ready());
    ASSERT_NE(rig.plugin->notePorts(), nullptr);
    EXPECT_EQ(rig.plugin->notePortCount(true), 1u);
    EXPECT_EQ(rig.plugin->notePortCount(false), 0u);
    const auto port = rig.plugin->notePort(0, true);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->id, 0u);
    EXPECT_STREQ(port->name, "Notes");
    EXPECT_EQ(port->supported_dialects, uint32_t(CLAP_NOTE_DIALECT_CLAP));
    EXPECT_EQ(port->preferred_dialect, uint32_t(CLAP_NOTE_DIALECT_CLAP));
    EXPECT_FALSE(rig.plugin->notePort(1, true));
    EXPECT_FALSE(rig.plugin->notePort(0, false));
  }
}

}  // namespace
}  // namespace kit::testplugin
