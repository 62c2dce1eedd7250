// Linux: the timer is a handler on the host's IRunLoop. The run loop may keep its own
// reference to the handler for a while, so the handler forgets its timer before it is
// unregistered and ticks nothing after that.
#include <atomic>

#include "kit/vst3/MainTimer.h"
#include "vst3/view.h"

namespace kit::vst3 {
namespace {

using namespace Steinberg;

class TimerHandler final : public Linux::ITimerHandler {
public:
  TimerHandler(const MainTimer* timer, Linux::IRunLoop* loop) : timer_(timer), loop_(loop) {}

  tresult PLUGIN_API queryInterface(const TUID requested, void** obj) override {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid == requested || Linux::ITimerHandler::iid == requested) {
      addRef();
      *obj = static_cast<Linux::ITimerHandler*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return ++refs_; }
  uint32 PLUGIN_API release() override {
    const uint32 left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  void PLUGIN_API onTimer() override {
    if (timer_) timer_->fire();
  }

  // Unregisters and drops the run loop and this handler's own reference.
  void stop() {
    timer_ = nullptr;
    loop_->unregisterTimer(this);
    loop_->release();
    release();
  }

private:
  ~TimerHandler() = default;
  const MainTimer* timer_;
  Linux::IRunLoop* loop_;  // referenced
  std::atomic<uint32> refs_{1};
};

Linux::IRunLoop* runLoopOf(FUnknown* source) {
  void* loop = nullptr;
  if (!source || source->queryInterface(Linux::IRunLoop::iid.bytes, &loop) != kResultOk) return nullptr;
  return static_cast<Linux::IRunLoop*>(loop);
}

}  // namespace

bool MainTimer::start(std::initializer_list<FUnknown*> sources, uint32_t periodMs) {
  if (registration_) return true;
  for (FUnknown* source : sources) {
    Linux::IRunLoop* loop = runLoopOf(source);
    if (!loop) continue;
    auto* handler = new TimerHandler(this, loop);
    if (loop->registerTimer(handler, periodMs) == kResultOk) {
      registration_ = handler;
      return true;
    }
    loop->release();
    handler->release();
  }
  return false;
}

void MainTimer::stop() {
  if (!registration_) return;
  auto* handler = static_cast<TimerHandler*>(registration_);
  registration_ = nullptr;
  handler->stop();
}

}  // namespace kit::vst3
