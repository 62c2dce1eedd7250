// paramQueue: order, capacity, and what a full ring does to gestures and values.
#include <gtest/gtest.h>

#include <vector>

#include "kit/plugin/ParamQueue.h"
#include "product/DunloParams.h"

namespace {

using kit::ParamEventKind;
using kit::QueuedParamEvent;

struct QueueFixture : ::testing::Test {
  kit::ParamSet params{qor::dunloParams()};
  kit::ParamQueue queue{params};
  std::vector<QueuedParamEvent> host;  // what the host received, in order
  size_t accept = SIZE_MAX;            // pushes the host still takes

  void drain() {
    queue.drain([this](const QueuedParamEvent& e) {
      if (accept == 0) return false;
      --accept;
      host.push_back(e);
      return true;
    });
  }
  void setAndQueue(uint32_t id, double v) {
    params.set(id, v);
    queue.queueValue(id, params.value(id));
  }
  size_t countOf(ParamEventKind kind, uint32_t id) const {
    size_t n = 0;
    for (const auto& e : host) n += e.kind == kind && e.id == id;
    return n;
  }
};

TEST_F(QueueFixture, KeepsOrderAndHolds511) {
  queue.queueBegin(qor::amount);
  setAndQueue(qor::amount, 10);
  queue.queueEnd(qor::amount);
  drain();
  ASSERT_EQ(host.size(), 3u);
  EXPECT_EQ(host[0].kind, ParamEventKind::gestureBegin);
  EXPECT_EQ(host[1].kind, ParamEventKind::value);
  EXPECT_EQ(host[1].value, 10.0);
  EXPECT_EQ(host[2].kind, ParamEventKind::gestureEnd);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.freeSlots(), 511u);
}

// 600 changes between two drains: the first 511 arrive in order, and the host is not
// left with a stale value: each parameter that lost a change gets its current value.
TEST_F(QueueFixture, OverflowSendsTheCurrentValueOfEachDroppedParameter) {
  for (int i = 0; i < 600; ++i) setAndQueue(i % 2 ? qor::mix : qor::amount, i / 6.0);
  drain();
  ASSERT_EQ(host.size(), 511u + 2u);
  for (int i = 0; i < 511; ++i) {
    EXPECT_EQ(host[i].id, i % 2 ? qor::mix : qor::amount);
    EXPECT_DOUBLE_EQ(host[i].value, i / 6.0);
  }
  EXPECT_EQ(host[511].id, qor::amount);
  EXPECT_DOUBLE_EQ(host[511].value, params.value(qor::amount));
  EXPECT_EQ(host[512].id, qor::mix);
  EXPECT_DOUBLE_EQ(host[512].value, params.value(qor::mix));
  host.clear();
  drain();
  EXPECT_TRUE(host.empty());  // sent once only
}

TEST_F(QueueFixture, AnOpenGestureKeepsASlotForItsEnd) {
  queue.queueBegin(qor::frequency);
  for (int i = 0; i < 600; ++i) setAndQueue(qor::amount, i % 100);
  queue.queueEnd(qor::frequency);
  drain();
  EXPECT_EQ(host.front().kind, ParamEventKind::gestureBegin);
  EXPECT_EQ(countOf(ParamEventKind::gestureEnd, qor::frequency), 1u);
  EXPECT_EQ(countOf(ParamEventKind::value, qor::amount),
            509u + 1u);  // 511 minus begin and end, plus the catch-up
}

TEST_F(QueueFixture, ABeginWithoutRoomIsDroppedTogetherWithItsEnd) {
  for (int i = 0; i < 510; ++i) setAndQueue(qor::amount, 1);  // one slot left: not enough for begin and end
  queue.queueBegin(qor::tone);
  setAndQueue(qor::tone, 42);
  queue.queueEnd(qor::tone);
  drain();
  EXPECT_EQ(countOf(ParamEventKind::gestureBegin, qor::tone), 0u);
  EXPECT_EQ(countOf(ParamEventKind::gestureEnd, qor::tone), 0u);
  ASSERT_EQ(host.size(), 511u);          // the 510 queued values and the catch-up
  EXPECT_EQ(host.back().id, qor::tone);  // the value still arrives
  EXPECT_DOUBLE_EQ(host.back().value, 42.0);
  // The next gesture on the same parameter is whole again.
  host.clear();
  queue.queueBegin(qor::tone);
  queue.queueEnd(qor::tone);
  drain();
  EXPECT_EQ(host.size(), 2u);
}

TEST_F(QueueFixture, UnpairedBracketsAreNotQueued) {
  queue.queueEnd(qor::mix);
  queue.queueBegin(qor::mix);
  queue.queueBegin(qor::mix);
  queue.queueEnd(qor::mix);
  queue.queueEnd(qor::mix);
  drain();
  ASSERT_EQ(host.size(), 2u);
  EXPECT_EQ(host[0].kind, ParamEventKind::gestureBegin);
  EXPECT_EQ(host[1].kind, ParamEventKind::gestureEnd);
}

TEST_F(QueueFixture, ARefusedPushEndsTheDrainAndTheRestWaits) {
  for (int i = 0; i < 5; ++i) setAndQueue(qor::amount, i);
  accept = 2;
  drain();
  EXPECT_EQ(host.size(), 2u);
  accept = SIZE_MAX;
  drain();
  ASSERT_EQ(host.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(host[i].value, i);
}

TEST_F(QueueFixture, ARefusedCatchUpValueIsSentLater) {
  for (int i = 0; i < 520; ++i) setAndQueue(qor::amount, i % 100);
  accept = 511;
  drain();
  EXPECT_EQ(host.size(), 511u);
  accept = SIZE_MAX;
  drain();
  ASSERT_EQ(host.size(), 512u);
  EXPECT_DOUBLE_EQ(host.back().value, params.value(qor::amount));
}

// The editor queues while the host drains (the two threads, interleaved by hand): a value
// that slips into the ring while a drain runs, followed by a newer one that finds no
// room, must not reach the host after that newer value.
TEST_F(QueueFixture, AValueQueuedDuringADrainNeverArrivesAfterANewerOne) {
  for (int i = 0; i < 511; ++i) setAndQueue(qor::mix, 10);  // full
  int pushes = 0;
  queue.drain([&](const QueuedParamEvent& e) {
    if (++pushes == 2) {             // one slot freed by now
      setAndQueue(qor::amount, 20);  // into the ring, behind this drain's end
      setAndQueue(qor::amount, 30);  // no room: sent as the current value
    }
    host.push_back(e);
    return true;
  });
  drain();
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(host.back().id, params.table()[qor::amount].id);
  EXPECT_DOUBLE_EQ(host.back().value, 30.0) << "the host ends with the current value";
  EXPECT_TRUE(queue.empty());
}

}  // namespace
