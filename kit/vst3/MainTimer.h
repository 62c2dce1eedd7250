#pragma once
// A main-thread timer for the VST3 face, which gets no CLAP timer: on Linux a timer
// handler registered on the host's run loop (IRunLoop), on Windows a thread timer.
// One implementation file per platform. Main thread only.
#include <cstdint>
#include <initializer_list>

#include "vst3/base.h"

namespace kit::vst3 {

class MainTimer {
public:
  using Tick = void (*)(void* owner);

  MainTimer(Tick tick, void* owner) : tick_(tick), owner_(owner) {}
  ~MainTimer() { stop(); }
  MainTimer(const MainTimer&) = delete;
  MainTimer& operator=(const MainTimer&) = delete;

  // Starts ticking every periodMs. Linux: on the run loop of the first source that
  // offers one (sources may be null); false when none does. Windows: the sources are
  // not needed. A running timer is left as it is.
  bool start(std::initializer_list<Steinberg::FUnknown*> sources, uint32_t periodMs);
  void stop();
  bool running() const { return registration_ != nullptr; }

  void fire() const { tick_(owner_); }

private:
  Tick tick_;
  void* owner_;
  void* registration_ = nullptr;  // the platform's record of the running timer
};

}  // namespace kit::vst3
