#include "tools/host/Host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit::host {

namespace {

const char* const extensionIds[hostExtensionCount] = {
    CLAP_EXT_PARAMS,        CLAP_EXT_LATENCY,      CLAP_EXT_GUI,
    CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_CONTEXT_MENU, CLAP_EXT_CONTEXT_MENU_COMPAT,
    CLAP_EXT_STATE,         CLAP_EXT_PRESET_LOAD,
};

std::string textOrNull(const char* text) { return text ? text : "<null>"; }

int64_t targetKind(const clap_context_menu_target_t* target) { return target ? int64_t(target->kind) : -1; }
int64_t targetId(const clap_context_menu_target_t* target) { return target ? int64_t(target->id) : -1; }

}  // namespace

// The C callbacks of the host record and its extensions; each recovers the Host
// from host_data, records the call, then runs the hook or the default answer.
struct HostCallbacks {
  // A call a host answers at once, by calling back into the plug-in or by restarting it,
  // must not come while the host is already doing so for the plug-in's last request.
  static void notNested(Host& host, const char* name) {
    if (host.rescanning_.load() > 0)
      host.violation(std::string(name) + " was called from inside the host's clap_host_params.rescan");
  }

  static void requestRestart(const clap_host_t* h) {
    Host& host = Host::from(h);
    host.record("host.request_restart");
    notNested(host, "clap_host.request_restart");
    if (host.onRequestRestart) host.onRequestRestart();
  }
  static void requestProcess(const clap_host_t* h) {
    Host& host = Host::from(h);
    host.record("host.request_process");
    if (host.onRequestProcess) host.onRequestProcess();
  }
  static void requestCallback(const clap_host_t* h) {
    Host& host = Host::from(h);
    host.record("host.request_callback");
    host.callbackRequested_ = true;
    if (host.onRequestCallback) host.onRequestCallback();
  }

  static void paramsRescan(const clap_host_t* h, clap_param_rescan_flags flags) {
    Host& host = Host::from(h);
    host.record("params.rescan", {flags});
    if (std::this_thread::get_id() != host.mainThread_)
      host.violation("clap_host_params.rescan was called off the main thread");
    notNested(host, "clap_host_params.rescan");
    ++host.rescanning_;
    for (const std::string& violation : host.mirror_.rescan(flags)) host.violation(violation);
    if (host.onRescan) host.onRescan(flags);
    --host.rescanning_;
  }
  static void paramsClear(const clap_host_t* h, clap_id id, clap_param_clear_flags flags) {
    Host::from(h).record("params.clear", {id, flags});
  }
  static void paramsRequestFlush(const clap_host_t* h) {
    Host& host = Host::from(h);
    host.record("params.request_flush");
    host.flushRequested_ = true;
    if (host.onRequestFlush) host.onRequestFlush();
  }

  static void latencyChanged(const clap_host_t* h) {
    Host& host = Host::from(h);
    host.record("latency.changed");
    notNested(host, "clap_host_latency.changed");
    if (host.onLatencyChanged) host.onLatencyChanged();
  }

  static void stateMarkDirty(const clap_host_t* h) {
    Host& host = Host::from(h);
    host.record("state.mark_dirty");
    if (host.onMarkDirty) host.onMarkDirty();
  }

  static void guiResizeHintsChanged(const clap_host_t* h) {
    Host::from(h).record("gui.resize_hints_changed");
  }
  static bool guiRequestResize(const clap_host_t* h, uint32_t width, uint32_t height) {
    Host& host = Host::from(h);
    host.record("gui.request_resize", {width, height});
    return host.onRequestResize ? host.onRequestResize(width, height) : host.resizeAnswer;
  }
  static bool guiRequestShow(const clap_host_t* h) {
    Host& host = Host::from(h);
    host.record("gui.request_show");
    return host.showAnswer;
  }
  static bool guiRequestHide(const clap_host_t* h) {
    Host& host = Host::from(h);
    host.record("gui.request_hide");
    return host.showAnswer;
  }
  static void guiClosed(const clap_host_t* h, bool wasDestroyed) {
    Host& host = Host::from(h);
    host.record("gui.closed", {wasDestroyed});
    if (host.onClosed) host.onClosed(wasDestroyed);
  }

  static bool registerTimer(const clap_host_t* h, uint32_t periodMs, clap_id* timerId) {
    Host& host = Host::from(h);
    host.record("timer-support.register_timer", {periodMs});
    if (!timerId || !host.registerAnswer) return false;
    std::lock_guard lock(host.mutex_);
    *timerId = host.nextTimerId_++;
    host.timers_[*timerId] = periodMs;
    return true;
  }
  static bool unregisterTimer(const clap_host_t* h, clap_id timerId) {
    Host& host = Host::from(h);
    host.record("timer-support.unregister_timer", {timerId});
    std::lock_guard lock(host.mutex_);
    return host.timers_.erase(timerId) == 1;
  }

  static bool menuPopulate(const clap_host_t* h, const clap_context_menu_target_t* target,
                           const clap_context_menu_builder_t* builder) {
    Host& host = Host::from(h);
    host.record("context-menu.populate", {targetKind(target), targetId(target)});
    if (host.onPopulate) return host.onPopulate(target, builder);
    if (!builder || !builder->add_item) return false;
    for (size_t i = 0; i < host.menuEntries.size(); ++i) {
      clap_context_menu_entry_t entry{host.menuEntries[i].c_str(), true, clap_id(i)};
      builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_ENTRY, &entry);
    }
    return host.populateAnswer;
  }
  static bool menuPerform(const clap_host_t* h, const clap_context_menu_target_t* target, clap_id actionId) {
    Host& host = Host::from(h);
    host.record("context-menu.perform", {targetKind(target), targetId(target), actionId});
    if (host.onPerform) host.onPerform(target, actionId);
    return actionId < host.menuEntries.size();
  }
  static bool menuCanPopup(const clap_host_t* h) {
    Host& host = Host::from(h);
    host.record("context-menu.can_popup");
    return host.canPopup;
  }
  static bool menuPopup(const clap_host_t* h, const clap_context_menu_target_t* target, int32_t screen,
                        int32_t x, int32_t y) {
    Host& host = Host::from(h);
    host.record("context-menu.popup", {targetKind(target), targetId(target), screen, x, y});
    return host.popupAnswer;
  }

  static void presetLoadError(const clap_host_t* h, uint32_t kind, const char* location, const char* key,
                              int32_t osError, const char* message) {
    Host& host = Host::from(h);
    host.record("preset-load.on_error", {kind, osError});
    host.presetLoadReports.push_back(
        {false, kind, textOrNull(location), textOrNull(key), osError, textOrNull(message)});
  }
  static void presetLoaded(const clap_host_t* h, uint32_t kind, const char* location, const char* key) {
    Host& host = Host::from(h);
    host.record("preset-load.loaded", {kind});
    host.presetLoadReports.push_back({true, kind, textOrNull(location), textOrNull(key), 0, {}});
  }

  static constexpr clap_host_params_t params{paramsRescan, paramsClear, paramsRequestFlush};
  static constexpr clap_host_latency_t latency{latencyChanged};
  static constexpr clap_host_gui_t gui{guiResizeHintsChanged, guiRequestResize, guiRequestShow,
                                       guiRequestHide, guiClosed};
  static constexpr clap_host_timer_support_t timerSupport{registerTimer, unregisterTimer};
  static constexpr clap_host_context_menu_t contextMenu{menuPopulate, menuPerform, menuCanPopup, menuPopup};
  static constexpr clap_host_state_t state{stateMarkDirty};
  static constexpr clap_host_preset_load_t presetLoad{presetLoadError, presetLoaded};
};

Host::Host(size_t callCapacity) : mainThread_(std::this_thread::get_id()) {
  calls_.reserve(callCapacity);
  offered_.fill(true);
  mirror_.report = [this](const std::string& what) { violation(what); };
  host_.clap_version = CLAP_VERSION;
  host_.host_data = this;
  host_.name = "kit test host";
  host_.vendor = "kit";
  host_.url = "";
  host_.version = "1.0.0";
  host_.get_extension = getExtension;
  host_.request_restart = HostCallbacks::requestRestart;
  host_.request_process = HostCallbacks::requestProcess;
  host_.request_callback = HostCallbacks::requestCallback;
}

Host::~Host() = default;

Host& Host::from(const clap_host_t* host) { return *static_cast<Host*>(host->host_data); }

Host* Host::of(const clap_host_t* host) {
  return host && host->get_extension == getExtension ? static_cast<Host*>(host->host_data) : nullptr;
}

const void* Host::getExtension(const clap_host_t* h, const char* id) {
  Host& host = from(h);
  int64_t index = -1;
  for (size_t i = 0; id && i < hostExtensionCount; ++i) {
    if (std::strcmp(id, extensionIds[i]) == 0) index = int64_t(i);
  }
  host.record("host.get_extension", {index});
  if (index < 0 || !host.offers(HostExtension(index))) return nullptr;
  switch (HostExtension(index)) {
  case HostExtension::params: return &HostCallbacks::params;
  case HostExtension::latency: return &HostCallbacks::latency;
  case HostExtension::gui: return &HostCallbacks::gui;
  case HostExtension::timerSupport: return &HostCallbacks::timerSupport;
  case HostExtension::contextMenu:
  case HostExtension::contextMenuDraft: return &HostCallbacks::contextMenu;
  case HostExtension::state: return &HostCallbacks::state;
  case HostExtension::presetLoad: return &HostCallbacks::presetLoad;
  }
  return nullptr;
}

void Host::offer(HostExtension extension, bool offered) {
  std::lock_guard lock(mutex_);
  offered_[size_t(extension)] = offered;
}

void Host::offerNone() {
  std::lock_guard lock(mutex_);
  offered_.fill(false);
}

bool Host::offers(HostExtension extension) const {
  std::lock_guard lock(mutex_);
  return offered_[size_t(extension)];
}

void Host::violation(const std::string& what) {
  if (onStrictViolation) {
    onStrictViolation(what);
    return;
  }
  std::fprintf(stderr, "kit test host: %s\n", what.c_str());
  std::abort();
}

void Host::record(const char* name, std::initializer_list<int64_t> args) {
  HostCall call;
  call.name = name;
  for (int64_t arg : args) {
    if (call.argCount < call.args.size()) call.args[call.argCount++] = arg;
  }
  call.thread = std::this_thread::get_id();
  std::lock_guard lock(mutex_);
  calls_.push_back(call);
}

std::vector<HostCall> Host::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void Host::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

size_t Host::count(const char* name) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const HostCall& call : calls_) n += std::strcmp(call.name, name) == 0;
  return n;
}

std::vector<HostCall> Host::callsNamed(const char* name) const {
  std::lock_guard lock(mutex_);
  std::vector<HostCall> named;
  for (const HostCall& call : calls_) {
    if (std::strcmp(call.name, name) == 0) named.push_back(call);
  }
  return named;
}

std::map<clap_id, uint32_t> Host::timers() const {
  std::lock_guard lock(mutex_);
  return timers_;
}

void Host::fireTimers(const clap_plugin_t* plugin) {
  if (!plugin || !plugin->get_extension) return;
  auto* timer =
      static_cast<const clap_plugin_timer_support_t*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
  if (!timer || !timer->on_timer) return;
  for (const auto& [id, period] : timers()) timer->on_timer(plugin, id);
}

}  // namespace kit::host
