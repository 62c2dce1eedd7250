#pragma once
// The VST3 plug-in object: one reference-counted object that is the component, the
// audio processor and the edit controller of one kit::Plugin (a single-component
// plug-in, so hosts find the controller by asking the component for it).
//
// The kit::Plugin sees a CLAP host record of this object's own: its parameter rescans
// become restartComponent, its state's mark_dirty becomes setDirty, its flush requests
// hand the editor's queued gestures to the host's IComponentHandler at once (the CLAP
// event queue is drained only here, on the main thread), its resize requests go to the
// view's IPlugFrame, its context-menu requests go to the host's IComponentHandler3 (the
// editor draws the host's items in its own menu).
//
// restartComponent is never called from inside a call the host makes into this object:
// hosts answer it by calling back in (values, latency, activation), and some wait on
// themselves when it nests. The flags are gathered and sent once, combined, when the
// outermost host call returns, from the main-thread timer, or from the editor's own
// events. A latency change seen by the audio thread goes out the same way: at the next
// main-thread call the host makes, or the next tick of a run loop (the host context's,
// or the open editor's frame).
//
// Beyond the CLAP face: a bypass parameter (Bypass.h), kept in the component state as
// one more line the state text's reader passes over, and the plug-in's presets as one
// program list with a program-change parameter, read again from disk about once a second.
//
// Threads: the audio thread runs process and may run setProcessing; everything else
// runs on the main thread.
#include <clap/clap.h>

#include <atomic>
#include <string>
#include <vector>

#include "kit/plugin/Plugin.h"
#include "kit/plugin/PortLayout.h"
#include "kit/vst3/Bypass.h"
#include "kit/vst3/ClassInfo.h"
#include "kit/vst3/HostMenu.h"
#include "kit/vst3/MainTimer.h"
#include "kit/vst3/ParamPoints.h"
#include "vst3/controller.h"
#include "vst3/processing.h"
#include "vst3/units.h"

namespace kit::vst3 {

class PlugView;

using Steinberg::FIDString;
using Steinberg::int32;
using Steinberg::TBool;
using Steinberg::tresult;
using Steinberg::TUID;
using Steinberg::uint32;

// IComponent and IEditController both declare setState and getState with one signature,
// so one override would serve both. These two bases give each its own: the component's
// state is the plug-in's, the controller's is empty.
class ComponentStateSide : public Steinberg::Vst::IComponent {
public:
  tresult PLUGIN_API setState(Steinberg::IBStream* state) final { return loadComponentState(state); }
  tresult PLUGIN_API getState(Steinberg::IBStream* state) final { return saveComponentState(state); }
  virtual tresult loadComponentState(Steinberg::IBStream* state) = 0;
  virtual tresult saveComponentState(Steinberg::IBStream* state) = 0;

protected:
  ~ComponentStateSide() = default;
};

class EmptyControllerState : public Steinberg::Vst::IEditController {
public:
  tresult PLUGIN_API setState(Steinberg::IBStream* state) final {
    return state ? Steinberg::kResultOk : Steinberg::kInvalidArgument;
  }
  tresult PLUGIN_API getState(Steinberg::IBStream* state) final {
    return state ? Steinberg::kResultOk : Steinberg::kInvalidArgument;
  }

protected:
  ~EmptyControllerState() = default;
};

class Component final : public ComponentStateSide,
                        public Steinberg::Vst::IAudioProcessor,
                        public Steinberg::Vst::IProcessContextRequirements,
                        public EmptyControllerState,
                        public Steinberg::Vst::IEditController2,
                        public Steinberg::Vst::IUnitInfo,
                        public Steinberg::Vst::IProgramListData {
public:
  // The face's own parameters, after the plug-in's; ids far from any plug-in's.
  static constexpr Steinberg::Vst::ParamID bypassId = 0x7FFF0001;
  static constexpr Steinberg::Vst::ParamID programId = 0x7FFF0002;
  static constexpr Steinberg::Vst::ProgramListID programListId = 1;
  // The component state's line that holds an engaged bypass.
  static constexpr const char* bypassKey = "vst3.bypass";

  // Time and transport fields process reads from the host's context.
  static constexpr uint32 contextRequirements =
      kNeedProjectTimeMusic | kNeedBarPositionMusic | kNeedTempo | kNeedTimeSignature | kNeedTransportState;

  // A new object holding one reference, or null when the plug-in cannot be built.
  static Component* create(const ClassInfo& info);

  // ---- FUnknown
  tresult PLUGIN_API queryInterface(const TUID requested, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  // ---- IPluginBase (Component.cpp)
  tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  tresult PLUGIN_API terminate() override;

  // ---- IComponent (Component.cpp)
  tresult PLUGIN_API getControllerClassId(TUID classId) override;
  tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
  int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
  tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, int32 index,
                                Steinberg::Vst::BusInfo& bus) override;
  tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                    Steinberg::Vst::RoutingInfo& outInfo) override;
  tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                 int32 index, TBool state) override;
  tresult PLUGIN_API setActive(TBool state) override;
  bool activate(bool on);
  // "kit-state 1", the bytes "clap.state" saves, and bypassKey's line when bypass is on;
  // read until a read gives 0 bytes.
  tresult loadComponentState(Steinberg::IBStream* state) override;
  tresult saveComponentState(Steinberg::IBStream* state) override;

  // ---- IAudioProcessor (ComponentProcess.cpp)
  tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, int32 numIns,
                                        Steinberg::Vst::SpeakerArrangement* outputs, int32 numOuts) override;
  tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, int32 index,
                                       Steinberg::Vst::SpeakerArrangement& arr) override;
  tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 PLUGIN_API getLatencySamples() override;
  tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  tresult PLUGIN_API setProcessing(TBool state) override;
  tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
  uint32 PLUGIN_API getTailSamples() override;

  // ---- IProcessContextRequirements
  uint32 PLUGIN_API getProcessContextRequirements() override { return contextRequirements; }

  // ---- IEditController (ComponentController.cpp)
  tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  int32 PLUGIN_API getParameterCount() override;
  tresult PLUGIN_API getParameterInfo(int32 paramIndex, Steinberg::Vst::ParameterInfo& info) override;
  tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                           Steinberg::Vst::ParamValue valueNormalized,
                                           Steinberg::Vst::String128 string) override;
  tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::TChar* string,
                                           Steinberg::Vst::ParamValue& valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API
  normalizedParamToPlain(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API
  plainParamToNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue plainValue) override;
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
  tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                        Steinberg::Vst::ParamValue value) override;
  tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
  Steinberg::IPlugView* PLUGIN_API createView(FIDString name) override;

  // ---- IEditController2: the host's knob modes, help and about box are not offered
  tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode) override { return Steinberg::kResultFalse; }
  tresult PLUGIN_API openHelp(TBool) override { return Steinberg::kResultFalse; }
  tresult PLUGIN_API openAboutBox(TBool) override { return Steinberg::kResultFalse; }

  // ---- IUnitInfo (ComponentPrograms.cpp): the root unit, with the presets' program list
  int32 PLUGIN_API getUnitCount() override { return 1; }
  tresult PLUGIN_API getUnitInfo(int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
  int32 PLUGIN_API getProgramListCount() override { return 1; }
  tresult PLUGIN_API getProgramListInfo(int32 listIndex, Steinberg::Vst::ProgramListInfo& info) override;
  tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, int32 programIndex,
                                    Steinberg::Vst::String128 name) override;
  tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID listId, int32 programIndex,
                                    Steinberg::Vst::CString attributeId,
                                    Steinberg::Vst::String128 attributeValue) override;
  tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID, int32) override {
    return Steinberg::kResultFalse;
  }
  tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID, int32, Steinberg::int16,
                                         Steinberg::Vst::String128) override {
    return Steinberg::kResultFalse;
  }
  Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override { return Steinberg::Vst::kRootUnitId; }
  tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID unitId) override {
    return unitId == Steinberg::Vst::kRootUnitId ? Steinberg::kResultOk : Steinberg::kResultFalse;
  }
  tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                  int32 busIndex, int32 channel, Steinberg::Vst::UnitID& unitId) override;
  tresult PLUGIN_API setUnitProgramData(int32, int32, Steinberg::IBStream*) override {
    return Steinberg::kNotImplemented;
  }

  // ---- IProgramListData: a program's data is its preset's state text; the presets are
  // not written from here.
  tresult PLUGIN_API programDataSupported(Steinberg::Vst::ProgramListID listId) override {
    return listId == programListId ? Steinberg::kResultTrue : Steinberg::kResultFalse;
  }
  tresult PLUGIN_API getProgramData(Steinberg::Vst::ProgramListID listId, int32 programIndex,
                                    Steinberg::IBStream* data) override;
  tresult PLUGIN_API setProgramData(Steinberg::Vst::ProgramListID, int32, Steinberg::IBStream*) override {
    return Steinberg::kNotImplemented;
  }

  // ---- for the view (main thread)
  Plugin& plugin() { return *plugin_; }
  const clap_plugin* clap() const { return plugin_->clapPlugin(); }
  Steinberg::FUnknown* hostContext() const { return context_; }
  void viewClosed(const PlugView* view);
  // The editor's window went, and with it any open menu holding the host's items.
  void editorClosed() { hostMenu_.release(); }
  // The main thread's periodic check: a latency change the audio thread saw, and any
  // restart still waiting.
  void onMainTimer();

private:
  // Marks a main-thread call of the host into this object (or of this object into the
  // host, which the host may answer by calling in); the restarts gathered meanwhile go
  // out when the outermost one returns.
  class HostCall {
  public:
    explicit HostCall(Component& self) : self_(self) {
      if (self_.hostCalls_++ == 0) self_.releaseHeldRestarts();
    }
    ~HostCall() {
      if (--self_.hostCalls_ == 0) self_.sendRestarts();
    }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

  private:
    Component& self_;
  };

  explicit Component(const ClassInfo& info);
  ~Component();

  const void* clapExtension(const char* id) const;
  // The face's own parameters (ComponentPrograms.cpp): their records and values.
  bool ownParamInfo(int32 index, Steinberg::Vst::ParameterInfo& info);
  Steinberg::Vst::ParamValue programNormalized();
  // Main thread: the preset names as the library lists them now; a change is told to the
  // host (the unit handler's program-list change and a titles restart) when notify is set.
  void refreshPrograms(bool notify);
  void ensurePrograms();
  // Main thread: loads the program's preset as the preset bar does (one undo step),
  // unless it is the one playing (hosts set every value back as they answer a restart).
  bool selectProgram(int32 index);
  int32 currentProgram();
  // The program list change, to the host's unit handler, outside every host call.
  void sendProgramListChange();
  // Restarts of a program change asked for from the host's setParamNormalized: Ardour
  // waits on itself when restartComponent comes from inside its program change. They go
  // out from the main-thread timer, or as the host's next call ends.
  void releaseHeldRestarts();
  // Main thread: flags for the host's restartComponent, sent by sendRestarts.
  void requestRestart(int32 flags);
  // Main thread, outside every host call and restartComponent: the waiting flags, plus
  // kLatencyChanged once per activation when "hq" changed the latency, in one call.
  void sendRestarts();
  // The latency the host is to compensate: that of the running activation until a change
  // is announced; then, and while inactive, the one the next activation will have.
  uint32 latencyToReport() const;
  void sendQueuedEdits();  // the editor's queued gestures, to the component handler
  void rescanned(uint32_t flags);
  void markDirty();  // IComponentHandler2::setDirty, when the host offers it
  bool resizeRequested(uint32_t width, uint32_t height);
  static const void* CLAP_ABI hostExtension(const clap_host* host, const char* id);
  static Component& of(const clap_host* host) { return *static_cast<Component*>(host->host_data); }

  // Declared before plugin_: the plug-in keeps this record's address.
  clap_host host_{};
  Plugin* plugin_ = nullptr;  // owned; destroyed through its CLAP record
  std::atomic<uint32> refs_{1};
  Steinberg::FUnknown* context_ = nullptr;                // referenced from initialize to terminate
  Steinberg::Vst::IComponentHandler* handler_ = nullptr;  // referenced
  PlugView* view_ = nullptr;                              // the open view, not referenced
  HostMenu hostMenu_;                                     // the host's items of the open menu
  bool initialized_ = false;
  std::atomic<bool> active_{false};       // atomic: getLatencySamples may come from any thread
  std::atomic<bool> latencySent_{false};  // restartComponent(kLatencyChanged) in this activation
  int32 restartFlags_ = 0;                // waiting for sendRestarts
  int32 heldRestartFlags_ = 0;            // waiting for releaseHeldRestarts
  bool holdRestarts_ = false;             // inside a program change the host asked for
  int hostCalls_ = 0;                     // host calls into this object under way
  bool restarting_ = false;               // inside the host's restartComponent
  double sampleRate_ = 44100.0;           // Hz, from setupProcessing
  int32 maxBlock_ = 4096;
  bool busActive_[2] = {true, true};        // input, output
  PortLayout layout_ = PortLayout::stereo;  // the buses' arrangement, chosen while inactive
  // Bypass: the parameter's value (any thread) and the audio thread's crossfade.
  std::atomic<bool> bypass_{false};
  Bypass bypassLine_;
  // Program list: the preset names (main thread), the last program chosen, a program
  // point from the audio thread waiting for the main thread (-1: none).
  std::vector<std::string> programs_;
  bool programsRead_ = false;
  bool programListChanged_ = false;  // to be told to the host
  int32 program_ = 0;
  std::atomic<int32> pendingProgram_{-1};
  std::atomic<int32> programCount_{0};  // programs_.size(), for the audio thread
  uint32 ticks_ = 0;
  ParamPoints points_;
  MainTimer latencyTimer_;
};

}  // namespace kit::vst3
