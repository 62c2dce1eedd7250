// The VST3 plug-in object: interfaces, lifecycle, buses, component state and the CLAP
// host record its kit::Plugin sees.
#include "kit/vst3/Component.h"

#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "kit/plugin/Events.h"
#include "kit/state/StateText.h"
#include "kit/vst3/PlugView.h"
#include "kit/vst3/Utf16.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr uint32_t latencyCheckMs = 50;
constexpr uint32_t presetCheckTicks = 20;  // of the latency check: about once a second

// The IBStream behind CLAP's output stream: a failing call or a broken count is an error.
int64_t CLAP_ABI writeStream(const clap_ostream* stream, const void* buffer, uint64_t size) {
  int32 written = 0;
  const auto offered = static_cast<int32>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
  if (static_cast<IBStream*>(stream->ctx)->write(const_cast<void*>(buffer), offered, &written) != kResultOk)
    return -1;
  return written < 0 || written > offered ? -1 : written;
}

// The whole stream, up to the longest state text taken; nullopt when a read fails.
std::optional<std::string> readAll(IBStream* stream) {
  std::string bytes;
  char buffer[4096];
  while (bytes.size() <= kit::kMaxStateBytes) {
    int32 read = 0;
    if (stream->read(buffer, sizeof buffer, &read) != kResultOk || read < 0 ||
        read > static_cast<int32>(sizeof buffer))
      return std::nullopt;
    if (read == 0) break;
    bytes.append(buffer, static_cast<size_t>(read));
  }
  return bytes;
}

bool writeAll(IBStream* stream, std::string_view bytes) {
  while (!bytes.empty()) {
    int32 written = 0;
    const auto offered = static_cast<int32>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
    if (stream->write(const_cast<char*>(bytes.data()), offered, &written) != kResultOk || written <= 0 ||
        written > offered)
      return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Whether a state text holds an engaged bypass (its last bypass line counts).
bool bypassIn(std::string_view text, std::string_view key) {
  bool on = false;
  kit::forEachStateLine(text, [&](std::string_view k, std::string_view value) {
    if (k == key) on = kit::parseStateNumber(value).value_or(0.0) > 0.5;
  });
  return on;
}

// The bytes as a CLAP stream.
struct TextReader {
  std::string_view text;
  static int64_t CLAP_ABI read(const clap_istream* stream, void* buffer, uint64_t size) {
    auto& self = *static_cast<TextReader*>(stream->ctx);
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, self.text.size()));
    std::memcpy(buffer, self.text.data(), n);
    self.text.remove_prefix(n);
    return static_cast<int64_t>(n);
  }
};

}  // namespace

Component* Component::create(const ClassInfo& info) {
  if (!info.create) return nullptr;
  try {
    auto* component = new Component(info);
    if (component->plugin_) return component;
    delete component;
  } catch (...) {}
  return nullptr;
}

Component::Component(const ClassInfo& info)
    : latencyTimer_([](void* self) { static_cast<Component*>(self)->onMainTimer(); }, this) {
  host_.clap_version = CLAP_VERSION;
  host_.host_data = this;
  host_.name = "kit VST3 face";
  host_.vendor = "";
  host_.url = "";
  host_.version = "1";
  host_.get_extension = hostExtension;
  // Audio thread: the frame saw the latency change. The main thread compares the
  // latencies at every chance it gets (sendRestarts) and tells the host then.
  host_.request_restart = [](const clap_host*) {};
  host_.request_process = [](const clap_host*) {};
  host_.request_callback = [](const clap_host*) {};
  plugin_ = info.create(&host_);
  if (plugin_ && !clap()->init(clap())) {
    clap()->destroy(clap());
    plugin_ = nullptr;
  }
}

Component::~Component() {
  latencyTimer_.stop();
  if (active_) clap()->deactivate(clap());
  if (plugin_) clap()->destroy(clap());  // closes an editor still open
  if (handler_) handler_->release();
  if (context_) context_->release();
}

// ---------------- FUnknown

tresult PLUGIN_API Component::queryInterface(const TUID requested, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!requested) return kInvalidArgument;
  if (FUnknown::iid == requested || IPluginBase::iid == requested || IComponent::iid == requested)
    *obj = static_cast<IComponent*>(this);
  else if (IAudioProcessor::iid == requested)
    *obj = static_cast<IAudioProcessor*>(this);
  else if (IProcessContextRequirements::iid == requested)
    *obj = static_cast<IProcessContextRequirements*>(this);
  else if (IEditController::iid == requested)
    *obj = static_cast<IEditController*>(this);
  else if (IEditController2::iid == requested)
    *obj = static_cast<IEditController2*>(this);
  else if (IUnitInfo::iid == requested)
    *obj = static_cast<IUnitInfo*>(this);
  else if (IProgramListData::iid == requested)
    *obj = static_cast<IProgramListData*>(this);
  else
    return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 PLUGIN_API Component::addRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 PLUGIN_API Component::release() {
  const uint32 left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

// ---------------- IPluginBase: hosts call both on the component and on the controller,
// which are this one object; the second call of each finds nothing to do.

tresult PLUGIN_API Component::initialize(FUnknown* context) {
  if (initialized_) return kResultFalse;
  initialized_ = true;
  context_ = context;
  if (context_) context_->addRef();
  ensurePrograms();
  return kResultOk;
}

tresult PLUGIN_API Component::terminate() {
  if (!initialized_) return kResultOk;
  initialized_ = false;
  activate(false);
  restartFlags_ = 0;
  heldRestartFlags_ = 0;
  hostMenu_.release();
  if (handler_) handler_->release();
  handler_ = nullptr;
  if (context_) context_->release();
  context_ = nullptr;
  return kResultOk;
}

// ---------------- IComponent

// The controller is this object: there is no separate controller class.
tresult PLUGIN_API Component::getControllerClassId(TUID) { return kNotImplemented; }

tresult PLUGIN_API Component::setIoMode(IoMode) { return kResultOk; }

int32 PLUGIN_API Component::getBusCount(MediaType type, BusDirection dir) {
  return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult PLUGIN_API Component::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
  if (type != kAudio || index != 0 || (dir != kInput && dir != kOutput)) return kInvalidArgument;
  bus.mediaType = kAudio;
  bus.direction = dir;
  const PortChannels channels = channelsOf(layout_);
  bus.channelCount = static_cast<int32>(dir == kInput ? channels.in : channels.out);
  copyUtf16(bus.name, 128, dir == kInput ? "Input" : "Output");
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult PLUGIN_API Component::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult PLUGIN_API Component::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
  if (type != kAudio || index != 0 || (dir != kInput && dir != kOutput)) return kInvalidArgument;
  busActive_[dir] = state != 0;
  return kResultOk;
}

tresult PLUGIN_API Component::setActive(TBool state) {
  const HostCall call(*this);
  return activate(state != 0) ? kResultOk : kResultFalse;
}

bool Component::activate(bool on) {
  if (on == active_) return true;
  if (!on) {
    latencyTimer_.stop();
    clap()->deactivate(clap());
    active_ = false;
    return true;
  }
  const auto maxFrames = static_cast<uint32_t>(maxBlock_ > 0 ? maxBlock_ : 1);
  if (!clap()->activate(clap(), sampleRate_, 1, maxFrames)) return false;
  try {
    bypassLine_.prepare(sampleRate_, plugin_->reportedLatency, maxFrames, bypass_);
  } catch (...) {
    clap()->deactivate(clap());
    return false;
  }
  active_ = true;
  latencySent_ = false;
  latencyTimer_.start({context_}, latencyCheckMs);
  return true;
}

// The CLAP face's reader passes over the bypass line (an unknown number), so the text
// loads there too; a state without the line has bypass off.
tresult Component::loadComponentState(IBStream* state) {
  if (!state) return kInvalidArgument;
  const HostCall call(*this);
  const auto* ext = static_cast<const clap_plugin_state*>(clapExtension(CLAP_EXT_STATE));
  if (!ext) return kResultFalse;
  try {
    const std::optional<std::string> bytes = readAll(state);
    if (!bytes) return kResultFalse;
    TextReader reader{*bytes};
    const clap_istream stream{&reader, TextReader::read};
    if (!ext->load(clap(), &stream)) return kResultFalse;
    bypass_ = bypassIn(*bytes, bypassKey);
    return kResultOk;
  } catch (...) {
    return kResultFalse;
  }
}

// Bypass off writes the very bytes the CLAP face saves.
tresult Component::saveComponentState(IBStream* state) {
  if (!state) return kInvalidArgument;
  const HostCall call(*this);
  const auto* ext = static_cast<const clap_plugin_state*>(clapExtension(CLAP_EXT_STATE));
  const clap_ostream stream{state, writeStream};
  if (!ext || !ext->save(clap(), &stream)) return kResultFalse;
  if (!bypass_) return kResultOk;
  try {
    return writeAll(state, std::string(bypassKey) + "=1\n") ? kResultOk : kResultFalse;
  } catch (...) {
    return kResultFalse;
  }
}

// ---------------- main thread

void Component::viewClosed(const PlugView* view) {
  if (view_ == view) view_ = nullptr;
}

void Component::onMainTimer() {
  releaseHeldRestarts();
  if (++ticks_ % presetCheckTicks == 0) {
    const HostCall call(*this);  // what changed goes out as the tick ends
    refreshPrograms(true);
  }
  sendRestarts();
}

void Component::requestRestart(int32 flags) {
  if (holdRestarts_) {
    heldRestartFlags_ |= flags;
    return;
  }
  restartFlags_ |= flags;
  sendRestarts();
}

void Component::releaseHeldRestarts() {
  if (heldRestartFlags_ == 0) return;
  restartFlags_ |= heldRestartFlags_;
  heldRestartFlags_ = 0;
}

void Component::sendRestarts() {
  if (hostCalls_ > 0 || restarting_) return;
  // A program the host chose on the audio thread: loaded here, and its restarts sent as
  // the load's own call ends.
  if (const int32 pending = pendingProgram_.exchange(-1); pending >= 0) {
    {
      const HostCall call(*this);
      selectProgram(pending);
    }
    return;
  }
  sendProgramListChange();
  if (!handler_) {
    restartFlags_ = 0;  // a host that sets its handler later reads everything anew
    return;
  }
  // Inside restartComponent the host reads values, sets them back and may activate
  // again; whatever that changes goes out after it returns, in a bounded number of rounds.
  for (int round = 0; round < 4; ++round) {
    int32 flags = restartFlags_;
    if (active_ && !latencySent_ && plugin_->latency() != plugin_->reportedLatency) {
      flags |= kLatencyChanged;
      latencySent_ = true;  // getLatencySamples answers the new latency from here on
    }
    if (flags == 0 || !handler_) return;
    restartFlags_ = 0;
    IComponentHandler* handler = handler_;
    handler->addRef();
    restarting_ = true;
    handler->restartComponent(flags);
    restarting_ = false;
    handler->release();
  }
}

uint32 Component::latencyToReport() const {
  return active_ && !latencySent_ ? plugin_->reportedLatency : plugin_->latency();
}

const void* Component::clapExtension(const char* id) const { return clap()->get_extension(clap(), id); }

// ---------------- the CLAP host record the plug-in sees

// Hosts answer performEdit by calling back in (setParamNormalized): a restart that asks
// for goes out once the edits are all sent.
void Component::sendQueuedEdits() {
  const HostCall call(*this);
  plugin_->paramQueue.drain([this](const QueuedParamEvent& event) {
    if (!handler_) return true;  // no host to tell: the gesture is dropped
    switch (event.kind) {
    case ParamEventKind::gestureBegin: handler_->beginEdit(event.id); break;
    case ParamEventKind::gestureEnd: handler_->endEdit(event.id); break;
    case ParamEventKind::value:
      if (const Param* param = plugin_->params.lookup(event.id))
        handler_->performEdit(event.id, param->toNormalized(event.value));
      break;
    }
    return true;
  });
}

// Value texts are fixed per value here, and the host reads them as it shows them: only
// changed values need a restart.
void Component::rescanned(uint32_t flags) {
  requestRestart(flags & CLAP_PARAM_RESCAN_VALUES ? kParamValuesChanged : 0);
}

void Component::markDirty() {
  const HostCall call(*this);
  void* handler2 = nullptr;
  if (!handler_ || handler_->queryInterface(IComponentHandler2::iid.bytes, &handler2) != kResultOk) return;
  static_cast<IComponentHandler2*>(handler2)->setDirty(true);
  static_cast<IComponentHandler2*>(handler2)->release();
}

bool Component::resizeRequested(uint32_t width, uint32_t height) {
  if (view_) view_->requestResize(width, height);
  return false;  // the window takes the size in the onSize that follows
}

const void* CLAP_ABI Component::hostExtension(const clap_host*, const char* id) {
  static const clap_host_params params = {
      [](const clap_host* host, clap_param_rescan_flags flags) { of(host).rescanned(flags); },
      [](const clap_host*, clap_id, clap_param_clear_flags) {},
      [](const clap_host* host) { of(host).sendQueuedEdits(); },
  };
  static const clap_host_gui gui = {
      [](const clap_host*) {},
      [](const clap_host* host, uint32_t width, uint32_t height) {
        return of(host).resizeRequested(width, height);
      },
      [](const clap_host*) { return false; },
      [](const clap_host*) { return false; },
      [](const clap_host*, bool) {},
  };
  // The host's items of a parameter's menu; the editor draws them, never the host.
  static const clap_host_context_menu contextMenu = {
      [](const clap_host* host, const clap_context_menu_target* target,
         const clap_context_menu_builder* builder) {
        Component& self = of(host);
        try {
          return self.hostMenu_.populate(self.handler_, self.view_, target, builder);
        } catch (...) {
          self.hostMenu_.release();  // out of memory: the menu gets none of the host's items
          return false;
        }
      },
      [](const clap_host* host, const clap_context_menu_target* target, clap_id actionId) {
        return of(host).hostMenu_.perform(target, actionId);
      },
      [](const clap_host*) { return false; },
      [](const clap_host*, const clap_context_menu_target*, int32_t, int32_t, int32_t) { return false; },
  };
  static const clap_host_latency latency = {[](const clap_host*) {}};
  // A change the host sees no parameter for (zoom, presets, undo): the project is dirty.
  static const clap_host_state state = {[](const clap_host* host) { of(host).markDirty(); }};
  if (!id) return nullptr;
  if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &params;
  if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &gui;
  if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &latency;
  if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &state;
  if (std::strcmp(id, CLAP_EXT_CONTEXT_MENU) == 0) return &contextMenu;
  return nullptr;  // no timer support: the view ticks the editor from the host's run loop
}

}  // namespace kit::vst3
