// The audio thread never allocates: every heap allocation made on the calling thread
// while a process call runs is counted, with the test binary's own operator new (and,
// outside AddressSanitizer builds, malloc) in front of the C++ and C runtimes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "product/Dunlo.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Vst3Instance.h"
#include "tools/vst3host/Vst3Module.h"

namespace {

thread_local bool counting = false;
std::atomic<size_t> allocations{0};

void countOne() {
  if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
}

// Runs f with counting on for this thread; returns the allocations it made.
template <class F>
size_t allocationsDuring(F&& f) {
  allocations = 0;
  counting = true;
  f();
  counting = false;
  return allocations.load();
}

}  // namespace

void* operator new(size_t size) {
  countOne();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  countOne();
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t size) {
  countOne();
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  countOne();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  countOne();
  return __libc_realloc(p, size);
}
}
#define KIT_COUNTS_MALLOC 1
#endif

namespace {

using namespace kit::host;

// One of every kind of event a host can send, at times spread over 256 frames.
void addEveryKindOfEvent(InputEvents& in) {
  clap_event_transport transport{};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
  transport.tempo = 128;
  in.transport(0, transport);
  in.gestureBegin(1, qor::amount);
  for (uint32_t id = 0; id < qor::paramCount; ++id) in.paramValue(2 + id * 20, id, id % 2 ? 1.0 : 0.5);
  in.paramMod(30, qor::mix, 0.2);
  in.gestureEnd(40, qor::amount);
  in.noteOn(50, 60);
  in.noteOff(60, 60);
  in.note(CLAP_EVENT_NOTE_CHOKE, 70, 60, 0, 0, 0, -1);
  in.note(CLAP_EVENT_NOTE_END, 75, 60, 0, 0, 0, -1);
  clap_event_note_expression expression{};
  expression.header = {sizeof expression, 80, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_EXPRESSION, 0};
  expression.value = 0.5;
  in.add(expression);
  in.midi(90, 0x90, 64, 100);
  static const uint8_t sysex[] = {0xF0, 0x7E, 0xF7};
  clap_event_midi_sysex midiSysex{};
  midiSysex.header = {sizeof midiSysex, 100, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI_SYSEX, 0};
  midiSysex.buffer = sysex;
  midiSysex.size = sizeof sysex;
  in.add(midiSysex);
  clap_event_midi2 midi2{};
  midi2.header = {sizeof midi2, 110, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI2, 0};
  in.add(midi2);
  clap_event_header foreign{sizeof foreign, 120, 4242, 3, 0};
  in.addBytes(&foreign, sizeof foreign);
  in.addNull();
  in.paramValue(300, qor::tone, 10);  // past the block's end
}

TEST(AudioThreadHeap, CountingSeesAllocations) {
  EXPECT_GE(allocationsDuring([] {
              int* volatile p = new int(3);  // volatile: the pair may not be elided
              delete p;
            }),
            1u);
  std::unique_ptr<std::string> s;
  EXPECT_GE(allocationsDuring([&] { s = std::make_unique<std::string>(100, 'x'); }), 1u);
#ifdef KIT_COUNTS_MALLOC
  EXPECT_GE(allocationsDuring([] {
              void* volatile p = std::malloc(16);
              std::free(p);
            }),
            1u);
#endif
}

// The built Dunlo.clap, with every kind of host event, including a latency change that
// makes it ask for a restart from the audio thread; and the other audio-thread calls:
// reset, stop and start processing, and the params flush of an active instance.
TEST(AudioThreadHeap, DunloClapProcessesWithoutAllocating) {
  Host host;
  std::string error;
  auto module = Module::load(KIT_DUNLO_CLAP, error);
  ASSERT_NE(module, nullptr) << error;
  auto dunlo = PluginInstance::create(*module, host.clapHost(), error);
  ASSERT_NE(dunlo, nullptr) << error;
  ASSERT_TRUE(dunlo->activate(48000, 1, 256));
  ASSERT_TRUE(dunlo->startProcessing());
  AudioBuffers buffers = AudioBuffers::stereo(256);
  InputEvents in;
  addEveryKindOfEvent(in);
  OutputEvents out;
  const clap_process process = buffers.process(256, in.list(), out.list());
  const clap_plugin* plugin = dunlo->plugin();
  const clap_plugin_params* params = dunlo->params();
  EXPECT_EQ(allocationsDuring([&] {
              for (int i = 0; i < 8; ++i) {
                dunlo->process(process);
                params->flush(plugin, in.list(), out.list());
                plugin->reset(plugin);
                plugin->stop_processing(plugin);
                plugin->start_processing(plugin);
              }
            }),
            0u);
  EXPECT_EQ(host.count("host.request_restart"), 1u);  // "hq" went on
}

// The same in process, with the editor's queue full of gestures and values, and the
// catch-up values of an overflow sent from the audio thread.
TEST(AudioThreadHeap, DrainingTheEditorQueueDoesNotAllocate) {
  Host host;
  qor::Dunlo dunlo(host.clapHost());
  const clap_plugin* plugin = dunlo.clapPlugin();
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 256));
  for (int i = 0; i < 300; ++i) {
    const uint32_t id = static_cast<uint32_t>(i) % qor::paramCount;
    dunlo.beginGesture(id);
    dunlo.setParam(id, i);
    dunlo.endGesture(id);
  }
  AudioBuffers buffers = AudioBuffers::stereo(256, true);
  InputEvents in;
  addEveryKindOfEvent(in);
  OutputEvents out;
  const clap_process process = buffers.process(256, in.list(), out.list());
  EXPECT_EQ(allocationsDuring([&] {
              plugin->process(plugin, &process);
              plugin->process(plugin, &process);
            }),
            0u);
  EXPECT_GT(out.size(), 511u);  // the ring's 511 and the catch-up values
}

// The VST3 face of the bundle: parameter points on every parameter (more than the
// face holds, "hq" among them, so the frame asks for a restart), the host's transport,
// and setProcessing, which resets on the audio thread.
TEST(AudioThreadHeap, Vst3ProcessesWithoutAllocating) {
  std::string error;
  auto module = kit::vst3host::Vst3Module::load(KIT_DUNLO_VST3, error);
  ASSERT_NE(module, nullptr) << error;
  kit::vst3host::HostContext context;
  kit::vst3host::ComponentHandler handler;
  auto dunlo = kit::vst3host::Vst3Instance::create(*module, &context, &handler, error);
  ASSERT_NE(dunlo, nullptr) << error;
  ASSERT_TRUE(dunlo->start(48000.0, 256));
  kit::vst3host::ParameterChanges changes;
  for (uint32_t id = 0; id < qor::paramCount; ++id)
    for (int32_t i = 0; i < 200; ++i) changes.add(id, i, (i % 5) / 4.0);
  changes.add(qor::hq, 300, 1.0);  // past the block's end
  Steinberg::Vst::ProcessContext transport{};
  transport.state = Steinberg::Vst::ProcessContext::kPlaying | Steinberg::Vst::ProcessContext::kTempoValid |
                    Steinberg::Vst::ProcessContext::kProjectTimeMusicValid;
  transport.tempo = 128.0;
  transport.projectTimeMusic = 3.5;
  EXPECT_EQ(allocationsDuring([&] {
              for (int i = 0; i < 8; ++i) {
                dunlo->process(256, &changes, &transport);
                dunlo->processor()->setProcessing(true);
              }
            }),
            0u);
}

}  // namespace
