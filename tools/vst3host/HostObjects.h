#pragma once
// The host side of the VST3 test host: the host context, the component handler, the
// run loop, the plug frame, streams and parameter changes. Each records what the
// plug-in did with it. Main thread, except ParameterChanges, which the audio thread
// reads inside process.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/vst3host/HostObject.h"
#include "vst3/controller.h"
#include "vst3/processing.h"
#include "vst3/units.h"
#include "vst3/view.h"

namespace kit::vst3host {

// IRunLoop: timers registered by the plug-in, fired when the test (the host's main
// loop) says so. Every registration holds a reference to its handler.
class RunLoop final : public HostObject<Steinberg::Linux::IRunLoop> {
public:
  ~RunLoop();
  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) override;
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  void fireTimers();  // calls every registered timer once
  size_t timerCount() const { return timers_.size(); }
  size_t registrations() const { return registrations_; }
  std::vector<uint64_t> periods() const;  // milliseconds of the registered timers

private:
  struct Timer {
    Steinberg::Linux::ITimerHandler* handler;
    uint64_t milliseconds;
  };
  std::vector<Timer> timers_;
  size_t registrations_ = 0;
};

// The context initialize receives; answers IRunLoop unless withheld.
class HostContext final : public HostObject<Steinberg::FUnknown> {
public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID requested, void** obj) override;
  RunLoop runLoop;
  bool offerRunLoop = true;
};

struct HandlerCall {
  enum Kind { begin, perform, end, restart, dirty, programList };
  Kind kind;
  Steinberg::uint32 id;  // parameter id, the restart flags, or the program list's id
  double value;          // normalised value of perform, or the program index of programList
  bool operator==(const HandlerCall&) const = default;
};

// A context menu item's target: records the tags it was asked to run.
class MenuTarget final : public HostObject<Steinberg::Vst::IContextMenuTarget> {
public:
  Steinberg::tresult PLUGIN_API executeMenuItem(Steinberg::int32 tag) override;
  std::vector<Steinberg::int32> executed;
};

// The host's context menu as createContextMenu gives it: scripted items with their
// targets (lent, as the menu owns them). The host keeps one reference of its own, so
// refs() is 1 once the plug-in let the menu go. popup only counts: the plug-in must
// draw the items itself.
class HostContextMenu final : public HostObject<Steinberg::Vst::IContextMenu> {
public:
  Steinberg::int32 PLUGIN_API getItemCount() override { return static_cast<Steinberg::int32>(items.size()); }
  Steinberg::tresult PLUGIN_API getItem(Steinberg::int32 index, Item& item,
                                        Steinberg::Vst::IContextMenuTarget** target) override;
  Steinberg::tresult PLUGIN_API addItem(const Item& item,
                                        Steinberg::Vst::IContextMenuTarget* target) override;
  Steinberg::tresult PLUGIN_API removeItem(const Item& item,
                                           Steinberg::Vst::IContextMenuTarget* target) override;
  Steinberg::tresult PLUGIN_API popup(Steinberg::UCoord, Steinberg::UCoord) override {
    ++popups;
    return Steinberg::kResultOk;
  }

  // Appends an item named name (UTF-8) with tag and flags.
  void add(const char* name, Steinberg::int32 tag = 0, Steinberg::int32 flags = 0,
           Steinberg::Vst::IContextMenuTarget* target = nullptr);

  struct Entry {
    Item item;
    Steinberg::Vst::IContextMenuTarget* target;
  };
  std::vector<Entry> items;
  int popups = 0;
};

// What the plug-in asked createContextMenu for.
struct MenuRequest {
  bool withView;
  bool forParam;
  Steinberg::Vst::ParamID id;
  bool operator==(const MenuRequest&) const = default;
};

// IComponentHandler, 2 and 3 and IUnitHandler, recording every call in order; createContextMenu answers
// with `menu` (a new reference), or null when `offerMenu` is false.
//
// restartComponent answers as Ardour does, calling back into the plug-in from inside:
// with `controller` set, kParamValuesChanged reads every parameter and sets it back;
// with `processor` set, kLatencyChanged asks getLatencySamples (kept in `latencies`),
// then, when `reactivate` is set, runs it (deactivate and activate) and asks again.
// performEdit sets the value back through `controller`, as many hosts do. A
// restartComponent or program-list change from inside a restartComponent, or from inside
// performEdit, is counted in `nested`: Ardour waits on itself there for good.
class ComponentHandler final
    : public HostObject<Steinberg::Vst::IComponentHandler, Steinberg::Vst::IComponentHandler2,
                        Steinberg::Vst::IComponentHandler3, Steinberg::Vst::IUnitHandler> {
public:
  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                            Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
  Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString) override {
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult PLUGIN_API startGroupEdit() override { return Steinberg::kResultOk; }
  Steinberg::tresult PLUGIN_API finishGroupEdit() override { return Steinberg::kResultOk; }
  Steinberg::Vst::IContextMenu* PLUGIN_API createContextMenu(Steinberg::IPlugView* view,
                                                             const Steinberg::Vst::ParamID* id) override;
  Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override {
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID listId,
                                                        Steinberg::int32 programIndex) override;

  std::vector<HandlerCall> calls;
  HostContextMenu menu;
  bool offerMenu = true;
  std::vector<MenuRequest> menuRequests;
  size_t restarts(Steinberg::int32 flag) const;  // restartComponent calls carrying flag
  size_t programListChanges() const;

  Steinberg::Vst::IEditController* controller = nullptr;  // not referenced
  Steinberg::Vst::IAudioProcessor* processor = nullptr;   // not referenced
  std::function<void()> reactivate;
  std::vector<Steinberg::uint32> latencies;
  size_t nested = 0;

private:
  int answering_ = 0;  // restartComponent or performEdit under way
};

// IBStream over bytes in memory: reads deliver at most `piece` bytes a call (0: all
// asked), and every call fails once `failAfter` bytes have passed.
class MemoryStream final : public HostObject<Steinberg::IBStream> {
public:
  explicit MemoryStream(std::string bytes = {}) : data(std::move(bytes)) {}
  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                     Steinberg::int32* numBytesRead) override;
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                      Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                     Steinberg::int64* result) override;
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

  std::string data;
  size_t position = 0;
  size_t piece = 0;
  size_t failAfter = SIZE_MAX;
  size_t passed = 0;  // bytes read or written so far
};

// One parameter's points in a process call.
class ParamValueQueue final : public HostObject<Steinberg::Vst::IParamValueQueue> {
public:
  explicit ParamValueQueue(Steinberg::Vst::ParamID parameter) : id(parameter) {}
  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
  Steinberg::int32 PLUGIN_API getPointCount() override {
    return static_cast<Steinberg::int32>(points.size());
  }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

  struct Point {
    Steinberg::int32 offset;
    double value;
  };
  Steinberg::Vst::ParamID id;
  std::vector<Point> points;
};

// The parameter changes of one process call. Queues are reserved up front so that
// adding points never moves them while the plug-in holds their addresses.
class ParameterChanges final : public HostObject<Steinberg::Vst::IParameterChanges> {
public:
  ParameterChanges() { queues_.reserve(256); }
  Steinberg::int32 PLUGIN_API getParameterCount() override {
    return static_cast<Steinberg::int32>(queues_.size());
  }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;

  // Adds a point (normalised value) to the queue of id, creating the queue.
  void add(Steinberg::Vst::ParamID id, Steinberg::int32 offset, double normalized);
  void clear() { queues_.clear(); }

private:
  std::vector<std::unique_ptr<ParamValueQueue>> queues_;
};

// IPlugFrame (and IRunLoop, as Linux hosts offer it): records resize requests and,
// like hosts, answers each with the view's onSize of the size asked for.
class PlugFrame final : public HostObject<Steinberg::IPlugFrame, Steinberg::Linux::IRunLoop> {
public:
  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override {
    return runLoop.registerEventHandler(handler, fd);
  }
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override {
    return runLoop.unregisterEventHandler(handler);
  }
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) override {
    return runLoop.registerTimer(handler, milliseconds);
  }
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override {
    return runLoop.unregisterTimer(handler);
  }

  RunLoop runLoop;
  std::vector<Steinberg::ViewRect> resizes;
  bool answerWithOnSize = true;
};

}  // namespace kit::vst3host
