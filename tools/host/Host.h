#pragma once

// The test host record (clap_host) with the host extensions a plug-in may ask for.
// Every call a plug-in makes to it is recorded (name, integer arguments, thread),
// every extension can be switched off (get_extension then answers null), and hooks
// let a test run code inside a call, e.g. flush the plug-in inside request_flush.
//
// Threads: calls may arrive on any thread; the record is guarded by a mutex and
// preallocated, so a call from the audio thread does not allocate while fewer than
// callCapacity calls are recorded. Hooks run outside the lock.
//
// The host is strict about parameter values (ParamMirror.h): once it watches a plug-in
// (PluginInstance and EditorSession start that), every rescan without the values flag
// compares what the plug-in reports with what the host knows, and the host knows a value
// of the plug-in's output events only once its main thread has read them at its idle
// (ParamMirror::readOutputs; EditorSession does it 30 times a second), where it also
// checks the plug-in's gestures and ids as the reference host does. A rescan off the
// main thread, and a rescan, restart request or latency change that the plug-in makes
// from inside the host's own rescan (while the host reads the values back, as hosts do,
// or runs onRescan), are violations too. A violation goes to onStrictViolation, or, when
// that is not set, is printed and aborts the program, as strict hosts do: the test that
// caused it fails.

#include <clap/clap.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/host/ParamMirror.h"

namespace kit::host {

// The host extensions this host can offer.
enum class HostExtension {
  params,            // "clap.params"
  latency,           // "clap.latency"
  gui,               // "clap.gui"
  timerSupport,      // "clap.timer-support"
  contextMenu,       // "clap.context-menu/1"
  contextMenuDraft,  // "clap.context-menu.draft/0"
  state,             // "clap.state"
  presetLoad,        // "clap.preset-load/2"
};
inline constexpr size_t hostExtensionCount = 8;

// What a plug-in told the host's preset-load extension: a preset loaded, or why not.
struct PresetLoadReport {
  bool loaded = false;  // loaded, else on_error
  uint32_t kind = 0;
  std::string location;  // "<null>" for a null pointer, as is the key
  std::string key;
  int32_t osError = 0;
  std::string message;
};

// One call a plug-in made to the host, e.g. {"params.rescan", {2}}. Names are
// "<extension>.<function>" ("host.request_restart" for the host record itself,
// "host.get_extension" with the id's HostExtension index or -1 as argument).
struct HostCall {
  const char* name = "";
  std::array<int64_t, 5> args{};
  uint32_t argCount = 0;
  std::thread::id thread;

  int64_t arg(uint32_t i) const { return i < argCount ? args[i] : 0; }
};

class Host {
public:
  explicit Host(size_t callCapacity = 4096);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The record to give to create_plugin. Its host_data points at this object.
  const clap_host_t* clapHost() const { return &host_; }
  // The Host behind a record made by this class; null for any other record.
  static Host* of(const clap_host_t* host);

  // Switch host extensions on (the default) or off.
  void offer(HostExtension extension, bool offered);
  void offerNone();
  bool offers(HostExtension extension) const;

  // ----- what was called
  std::vector<HostCall> calls() const;  // a copy, in call order
  void clearCalls();
  size_t count(const char* name) const;  // calls with that name
  // The calls with that name, in order.
  std::vector<HostCall> callsNamed(const char* name) const;
  // The thread that constructed the host, taken as the main thread.
  std::thread::id mainThread() const { return mainThread_; }

  // ----- hooks, run after a call is recorded (outside the lock)
  std::function<void()> onRequestRestart;
  std::function<void()> onRequestProcess;
  std::function<void()> onRequestCallback;
  std::function<void()> onRequestFlush;          // params.request_flush
  std::function<void(uint32_t flags)> onRescan;  // params.rescan
  std::function<void()> onLatencyChanged;        // latency.changed
  std::function<void()> onMarkDirty;             // state.mark_dirty

  // GUI: request_resize answers resizeAnswer unless onRequestResize is set, in which
  // case its answer is used (it may, for example, call the plug-in's set_size).
  bool resizeAnswer = true;
  std::function<bool(uint32_t width, uint32_t height)> onRequestResize;
  bool showAnswer = true;  // request_show and request_hide
  std::function<void(bool wasDestroyed)> onClosed;

  // Timers: register_timer hands out ids 1, 2, ...; refuse with registerAnswer false.
  bool registerAnswer = true;
  std::map<clap_id, uint32_t> timers() const;  // id -> period in ms
  // Calls the plug-in's "clap.timer-support" on_timer for every registered timer.
  void fireTimers(const clap_plugin_t* plugin);

  // Context menu: populate adds these entries (action ids 0, 1, ...) and answers
  // populateAnswer; perform answers true for a known action id; can_popup answers
  // canPopup; popup answers popupAnswer.
  std::vector<std::string> menuEntries;
  bool populateAnswer = true;
  bool canPopup = false;
  bool popupAnswer = false;
  std::function<bool(const clap_context_menu_target_t*, const clap_context_menu_builder_t*)>
      onPopulate;  // replaces the default populate when set
  std::function<void(const clap_context_menu_target_t*, clap_id)> onPerform;  // after perform is recorded

  // ----- strict parameter values
  ParamMirror& mirror() { return mirror_; }
  std::function<void(const std::string& violation)> onStrictViolation;
  // Reports a violation of the host's rules as described above.
  void violation(const std::string& what);

  // ----- what a host's main loop does later (EditorSession runs these)
  // Whether the plug-in asked for request_callback (or request_flush) since the last take.
  bool takeCallbackRequest() { return callbackRequested_.exchange(false); }
  bool takeFlushRequest() { return flushRequested_.exchange(false); }

  // Preset-load reports (main thread), in order.
  std::vector<PresetLoadReport> presetLoadReports;

  // Records a call; used by the static callbacks and by extension files of this library.
  void record(const char* name, std::initializer_list<int64_t> args = {});

private:
  static const void* getExtension(const clap_host_t* host, const char* id);
  static Host& from(const clap_host_t* host);
  friend struct HostCallbacks;

  clap_host_t host_{};
  std::array<bool, hostExtensionCount> offered_{};
  mutable std::mutex mutex_;
  std::vector<HostCall> calls_;
  std::map<clap_id, uint32_t> timers_;
  clap_id nextTimerId_ = 1;
  std::thread::id mainThread_;
  ParamMirror mirror_;
  std::atomic<bool> callbackRequested_{false};
  std::atomic<bool> flushRequested_{false};
  std::atomic<int> rescanning_{0};  // the host is inside its own params.rescan
};

}  // namespace kit::host
