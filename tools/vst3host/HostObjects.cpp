#include "tools/vst3host/HostObjects.h"

#include <algorithm>
#include <cstring>

#include "kit/vst3/Utf16.h"

namespace kit::vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

// ---------------- RunLoop

RunLoop::~RunLoop() {
  for (const Timer& timer : timers_) timer.handler->release();
}

tresult PLUGIN_API RunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor) {
  return handler ? kResultFalse : kInvalidArgument;  // no descriptors are watched here
}

tresult PLUGIN_API RunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
  return handler ? kResultFalse : kInvalidArgument;
}

tresult PLUGIN_API RunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) {
  if (!handler || milliseconds == 0) return kInvalidArgument;
  handler->addRef();
  timers_.push_back({handler, milliseconds});
  ++registrations_;
  return kResultOk;
}

tresult PLUGIN_API RunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
  const auto it =
      std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.handler == handler; });
  if (it == timers_.end()) return kResultFalse;
  Linux::ITimerHandler* removed = it->handler;
  timers_.erase(it);
  removed->release();
  return kResultOk;
}

void RunLoop::fireTimers() {
  // A timer may unregister itself or others while it runs: fire a copy, still registered.
  const std::vector<Timer> firing = timers_;
  for (const Timer& timer : firing)
    if (std::any_of(timers_.begin(), timers_.end(),
                    [&](const Timer& t) { return t.handler == timer.handler; }))
      timer.handler->onTimer();
}

std::vector<uint64_t> RunLoop::periods() const {
  std::vector<uint64_t> out;
  for (const Timer& timer : timers_) out.push_back(timer.milliseconds);
  return out;
}

// ---------------- HostContext

tresult PLUGIN_API HostContext::queryInterface(const TUID requested, void** obj) {
  if (obj && offerRunLoop && Linux::IRunLoop::iid == requested) {
    runLoop.addRef();
    *obj = static_cast<Linux::IRunLoop*>(&runLoop);
    return kResultOk;
  }
  return HostObject::queryInterface(requested, obj);
}

// ---------------- ComponentHandler

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id) {
  calls.push_back({HandlerCall::begin, id, 0.0});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value) {
  calls.push_back({HandlerCall::perform, id, value});
  if (controller) {
    ++answering_;
    controller->setParamNormalized(id, value);
    --answering_;
  }
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID id) {
  calls.push_back({HandlerCall::end, id, 0.0});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags) {
  calls.push_back({HandlerCall::restart, static_cast<uint32>(flags), 0.0});
  if (answering_ > 0) {
    ++nested;
    return kResultOk;
  }
  ++answering_;
  if (controller && (flags & kParamValuesChanged))
    for (int32 i = 0, n = controller->getParameterCount(); i < n; ++i) {
      ParameterInfo info{};
      if (controller->getParameterInfo(i, info) == kResultOk)
        controller->setParamNormalized(info.id, controller->getParamNormalized(info.id));
    }
  if (processor && (flags & kLatencyChanged)) {
    latencies.push_back(processor->getLatencySamples());
    if (reactivate) {
      reactivate();
      latencies.push_back(processor->getLatencySamples());
    }
  }
  --answering_;
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::notifyProgramListChange(ProgramListID listId, int32 programIndex) {
  calls.push_back({HandlerCall::programList, static_cast<uint32>(listId), static_cast<double>(programIndex)});
  if (answering_ > 0) ++nested;
  return kResultOk;
}

size_t ComponentHandler::programListChanges() const {
  size_t n = 0;
  for (const HandlerCall& call : calls) n += call.kind == HandlerCall::programList;
  return n;
}

tresult PLUGIN_API ComponentHandler::setDirty(TBool state) {
  calls.push_back({HandlerCall::dirty, state, 0.0});
  return kResultOk;
}

IContextMenu* PLUGIN_API ComponentHandler::createContextMenu(IPlugView* view, const ParamID* id) {
  menuRequests.push_back({view != nullptr, id != nullptr, id ? *id : 0});
  if (!offerMenu) return nullptr;
  menu.addRef();
  return &menu;
}

size_t ComponentHandler::restarts(int32 flag) const {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const HandlerCall& c) {
    return c.kind == HandlerCall::restart && (c.id & static_cast<uint32>(flag));
  }));
}

// ---------------- the context menu

tresult PLUGIN_API MenuTarget::executeMenuItem(int32 tag) {
  executed.push_back(tag);
  return kResultOk;
}

tresult PLUGIN_API HostContextMenu::getItem(int32 index, Item& item, IContextMenuTarget** target) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return kInvalidArgument;
  item = items[static_cast<size_t>(index)].item;
  if (target) *target = items[static_cast<size_t>(index)].target;
  return kResultOk;
}

tresult PLUGIN_API HostContextMenu::addItem(const Item& item, IContextMenuTarget* target) {
  items.push_back({item, target});
  return kResultOk;
}

tresult PLUGIN_API HostContextMenu::removeItem(const Item& item, IContextMenuTarget* target) {
  const auto it = std::find_if(items.begin(), items.end(),
                               [&](const Entry& e) { return e.item.tag == item.tag && e.target == target; });
  if (it == items.end()) return kResultFalse;
  items.erase(it);
  return kResultOk;
}

void HostContextMenu::add(const char* name, int32 tag, int32 flags, IContextMenuTarget* target) {
  Item item{};
  vst3::copyUtf16(item.name, 128, name);
  item.tag = tag;
  item.flags = flags;
  items.push_back({item, target});
}

// ---------------- MemoryStream

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  if (numBytesRead) *numBytesRead = 0;
  if (!buffer || numBytes < 0) return kInvalidArgument;
  if (passed >= failAfter) return kInternalError;
  size_t n = std::min(static_cast<size_t>(numBytes), data.size() - std::min(position, data.size()));
  if (piece) n = std::min(n, piece);
  n = std::min(n, failAfter - passed);
  std::memcpy(buffer, data.data() + position, n);
  position += n;
  passed += n;
  if (numBytesRead) *numBytesRead = static_cast<int32>(n);
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten) *numBytesWritten = 0;
  if (!buffer || numBytes < 0) return kInvalidArgument;
  if (passed >= failAfter) return kInternalError;
  size_t n = static_cast<size_t>(numBytes);
  if (piece) n = std::min(n, piece);
  n = std::min(n, failAfter - passed);
  if (position > data.size()) data.resize(position);
  data.replace(position, std::min(n, data.size() - position), static_cast<const char*>(buffer), n);
  position += n;
  passed += n;
  if (numBytesWritten) *numBytesWritten = static_cast<int32>(n);
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  int64 base = mode == kIBSeekSet   ? 0
               : mode == kIBSeekCur ? static_cast<int64>(position)
                                    : static_cast<int64>(data.size());
  if (mode < kIBSeekSet || mode > kIBSeekEnd || base + pos < 0) return kInvalidArgument;
  position = static_cast<size_t>(base + pos);
  if (result) *result = static_cast<int64>(position);
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
  if (!pos) return kInvalidArgument;
  *pos = static_cast<int64>(position);
  return kResultOk;
}

// ---------------- parameter changes

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || static_cast<size_t>(index) >= points.size()) return kInvalidArgument;
  sampleOffset = points[static_cast<size_t>(index)].offset;
  value = points[static_cast<size_t>(index)].value;
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  index = static_cast<int32>(points.size());
  points.push_back({sampleOffset, value});
  return kResultOk;
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
  return index >= 0 && static_cast<size_t>(index) < queues_.size() ? queues_[static_cast<size_t>(index)].get()
                                                                   : nullptr;
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  for (size_t i = 0; i < queues_.size(); ++i)
    if (queues_[i]->id == id) {
      index = static_cast<int32>(i);
      return queues_[i].get();
    }
  index = static_cast<int32>(queues_.size());
  queues_.push_back(std::make_unique<ParamValueQueue>(id));
  return queues_.back().get();
}

void ParameterChanges::add(ParamID id, int32 offset, double normalized) {
  int32 index = 0;
  addParameterData(id, index);
  int32 point = 0;
  queues_[static_cast<size_t>(index)]->addPoint(offset, normalized, point);
}

// ---------------- PlugFrame

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
  if (!view || !newSize) return kInvalidArgument;
  resizes.push_back(*newSize);
  return answerWithOnSize ? view->onSize(newSize) : kResultOk;
}

}  // namespace kit::vst3host
