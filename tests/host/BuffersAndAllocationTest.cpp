// Audio buffers as a plug-in sees them, and the promise the integration tests rely
// on: the host's callbacks inside a process call (event list reads, output pushes,
// host calls) do not allocate while within their capacity.
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {
std::atomic<bool> counting{false};
std::atomic<size_t> allocations{0};
}  // namespace

// Counts every allocation of this test program while `counting` is set. The
// replacements pair malloc with free, which GCC cannot see through once the
// standard library's new-expressions are inlined, hence the pragma.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kit::host {
namespace {

TEST(AudioBuffers, LayoutsInPlaceSharingAndNullPointers) {
  AudioBuffers separate = AudioBuffers::stereo(32);
  EXPECT_NE(separate.output(0, 0), separate.input(0, 0));
  AudioBuffers shared = AudioBuffers::stereo(32, true);
  EXPECT_EQ(shared.output(0, 1), shared.input(0, 1));

  AudioBuffers buffers(32);
  buffers.addInput(2);
  buffers.addInput(1);
  buffers.addOutput(2);
  buffers.fillInputs([](uint32_t c, uint32_t i) { return float(c * 100 + i); });
  InputEvents in;
  OutputEvents out;
  clap_process_t p = buffers.process(16, in.list(), out.list());
  EXPECT_EQ(p.frames_count, 16u);
  ASSERT_EQ(p.audio_inputs_count, 2u);
  EXPECT_EQ(p.audio_inputs[1].channel_count, 1u);
  EXPECT_EQ(p.audio_inputs[0].data32[1][5], 105.0f);
  EXPECT_EQ(p.audio_outputs[0].data32[0], buffers.output(0, 0));
  EXPECT_EQ(p.steady_time, -1);

  buffers.nullChannel(true, 0, 1);
  buffers.nullData(false, 0);
  p = buffers.process(16, in.list(), out.list());
  EXPECT_EQ(p.audio_inputs[0].data32[1], nullptr);
  EXPECT_EQ(p.audio_outputs[0].data32, nullptr);
  EXPECT_THROW(buffers.process(33, in.list(), out.list()), std::out_of_range);
}

TEST(Allocation, HostCallbacksInsideProcessDoNotAllocate) {
  Host host(256);
  const clap_host_t* h = host.clapHost();
  auto* params = static_cast<const clap_host_params_t*>(h->get_extension(h, CLAP_EXT_PARAMS));
  InputEvents in;
  for (uint32_t i = 0; i < 64; ++i) in.paramValue(i, i, 0.5);
  OutputEvents out(1 << 16, 1024);
  const clap_input_events_t* inList = in.list();
  const clap_output_events_t* outList = out.list();

  counting = true;
  for (uint32_t i = 0; i < inList->size(inList); ++i) {
    outList->try_push(outList, inList->get(inList, i));
  }
  h->request_restart(h);
  params->request_flush(h);
  counting = false;

  EXPECT_EQ(allocations.load(), 0u);
  EXPECT_EQ(out.size(), 64u);
  EXPECT_EQ(host.count("params.request_flush"), 1u);
}

}  // namespace
}  // namespace kit::host
