#pragma once
// When to ask the host to re-read the value texts after the editor stored a stepped value.
//
// A host answers a text rescan by reading every value, and checks each against the last
// value it sent or was sent. The editor stores a value at once but the host hears of it
// only when paramQueue is drained (process or flush, often on the audio thread). So the
// rescan waits until a drain has handed every queued event to the host, and is then asked
// on the main thread: in on_main_thread, which the completing drain requests, or on a
// timer tick once the queue has stayed delivered for a whole tick. Never from inside a
// drain, and never while an event of the editor is still on its way.
//
// Threads: want, callbackArrived, due and dueOnTick on the main thread (the producer of
// paramQueue); drainStarts and drainEnded on the thread that drains it. No lock, no wait,
// no allocation. The drain clears `drained_` before it takes anything from the queue and
// sets it only after it handed everything over, so a main thread that finds the queue
// idle and `drained_` set knows that every event it queued has reached the host.
#include <atomic>

namespace kit {

class TextRescan {
public:
  // Main thread: a stepped value is about to be queued.
  void want() { pending_.store(true, std::memory_order_release); }

  // Draining side, before the drain takes anything.
  void drainStarts() { drained_.store(false, std::memory_order_relaxed); }
  // Draining side, after the drain; `complete`: it left nothing behind. True when the
  // main thread should now be asked for a callback (once per callback).
  bool drainEnded(bool complete) {
    if (!complete) return false;
    drained_.store(true, std::memory_order_release);
    return pending_.load(std::memory_order_acquire) &&
           !callbackAsked_.exchange(true, std::memory_order_acq_rel);
  }

  // Main thread, in on_main_thread: a later drain may ask again.
  void callbackArrived() { callbackAsked_.store(false, std::memory_order_release); }
  // Main thread: whether to rescan now. `queueIdle`: paramQueue is empty and holds no value
  // waiting to be sent again; read before this call.
  bool due(bool queueIdle) {
    if (!ready(queueIdle)) return false;
    pending_.store(false, std::memory_order_relaxed);
    return true;
  }
  // Main thread, on a timer tick: due only when it was ready on the previous tick too, so
  // that a host that takes the drained events in on its own main loop has had them a while.
  bool dueOnTick(bool queueIdle) {
    if (!ready(queueIdle)) {
      readyLastTick_ = false;
      return false;
    }
    if (!readyLastTick_) {
      readyLastTick_ = true;
      return false;
    }
    readyLastTick_ = false;
    return due(queueIdle);
  }

private:
  bool ready(bool queueIdle) const {
    return queueIdle && pending_.load(std::memory_order_relaxed) && drained_.load(std::memory_order_acquire);
  }

  std::atomic<bool> pending_{false};        // a text rescan is wanted; set and cleared by the main thread
  std::atomic<bool> drained_{true};         // the last drain handed everything over
  std::atomic<bool> callbackAsked_{false};  // a callback was requested and has not arrived yet
  bool readyLastTick_ = false;              // main thread only
};

}  // namespace kit
