// Windows: a thread timer of the main thread (SetTimer without a window). Its callback
// finds the timer by the id Windows gave it; the table is touched on the main thread
// only.
#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "kit/vst3/MainTimer.h"

namespace kit::vst3 {
namespace {

std::vector<std::pair<UINT_PTR, const MainTimer*>>& runningTimers() {
  static std::vector<std::pair<UINT_PTR, const MainTimer*>> timers;
  return timers;
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD) {
  for (const auto& [timerId, timer] : runningTimers())
    if (timerId == id) {
      timer->fire();
      return;
    }
}

}  // namespace

bool MainTimer::start(std::initializer_list<Steinberg::FUnknown*>, uint32_t periodMs) {
  if (registration_) return true;
  const UINT_PTR id = SetTimer(nullptr, 0, periodMs, onTimer);
  if (id == 0) return false;
  runningTimers().emplace_back(id, this);
  registration_ = reinterpret_cast<void*>(id);
  return true;
}

void MainTimer::stop() {
  if (!registration_) return;
  const auto id = reinterpret_cast<UINT_PTR>(registration_);
  registration_ = nullptr;
  KillTimer(nullptr, id);
  auto& timers = runningTimers();
  for (auto it = timers.begin(); it != timers.end(); ++it)
    if (it->first == id) {
      timers.erase(it);
      break;
    }
}

}  // namespace kit::vst3
