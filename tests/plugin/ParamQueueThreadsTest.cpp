// paramQueue across two threads: the editor side queues gestures and values as fast as
// it can while the host side drains with a list that refuses pushes at random. However
// often the ring overflows, the host sees balanced gestures, in order per parameter,
// and ends with every parameter's final value.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "kit/plugin/ParamQueue.h"
#include "product/DunloParams.h"

namespace {

using kit::ParamEventKind;
using kit::QueuedParamEvent;

TEST(ParamQueueThreads, OverflowingProducerAndRefusingConsumer) {
  kit::ParamSet params{qor::dunloParams()};
  kit::ParamQueue queue{params};
  std::atomic<bool> done{false};
  std::vector<QueuedParamEvent> received;
  received.reserve(1 << 20);

  std::thread consumer([&] {
    std::minstd_rand random(7);
    auto drainOnce = [&](bool refuseSome) {
      queue.drain([&](const QueuedParamEvent& e) {
        if (refuseSome && random() % 17 == 0) return false;
        if (received.size() < received.capacity()) received.push_back(e);
        return true;
      });
    };
    while (!done.load(std::memory_order_acquire)) {
      drainOnce(true);
      std::this_thread::sleep_for(std::chrono::microseconds(20));  // let the ring fill up
    }
    drainOnce(false);
    drainOnce(false);
  });

  std::minstd_rand random(3);
  for (int round = 0; round < 20000; ++round) {
    const uint32_t id = random() % qor::paramCount;
    queue.queueBegin(id);
    for (int step = 0; step < 8; ++step) {
      params.set(id, params.table()[id].fromNormalized((random() % 1000) / 999.0));
      queue.queueValue(id, params.value(id));
    }
    queue.queueEnd(id);
  }
  done.store(true, std::memory_order_release);
  consumer.join();

  ASSERT_LT(received.size(), received.capacity());
  EXPECT_LT(received.size(), 20000u * 10u) << "the ring never overflowed";
  std::vector<int> open(qor::paramCount, 0);
  std::vector<double> last(qor::paramCount, -1e9);
  for (const QueuedParamEvent& e : received) {
    ASSERT_LT(e.id, qor::paramCount);
    if (e.kind == ParamEventKind::gestureBegin) {
      EXPECT_EQ(open[e.id]++, 0) << "nested begin";
    }
    if (e.kind == ParamEventKind::gestureEnd) {
      EXPECT_EQ(open[e.id]--, 1) << "end without begin";
    }
    if (e.kind == ParamEventKind::value) last[e.id] = e.value;
  }
  for (uint32_t id = 0; id < qor::paramCount; ++id) {
    EXPECT_EQ(open[id], 0) << "left mid-gesture: " << id;
    if (last[id] != -1e9) {
      EXPECT_DOUBLE_EQ(last[id], params.value(id)) << "stale: " << id;
    }
  }
  EXPECT_TRUE(queue.empty());
}

}  // namespace
