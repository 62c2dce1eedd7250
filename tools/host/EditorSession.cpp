/*
 * Drives a plug-in's editor from one thread, with step() as the single place where deferred work
 * happens. Calls from the plug-in only leave a flag or a size behind, in the Host or in
 * pendingSize_, and a later step acts on it. The host's resize hook points into the session from
 * construction to destruction.
 */
#include "tools/host/EditorSession.h"

#include <chrono>
#include <thread>

namespace kit::host {
namespace {
double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
constexpr double timerPeriod = 0.016;
constexpr double idlePeriod = 1.0 / 30.0;  // the host's own idle, where it reads the plug-in's events
}  // namespace

EditorSession::EditorSession(Host& host, const clap_plugin_t* plugin) : host_(host), plugin_(plugin) {
  if (plugin_ && plugin_->get_extension)
    gui_ = static_cast<const clap_plugin_gui_t*>(plugin_->get_extension(plugin_, CLAP_EXT_GUI));
  host_.onRequestResize = [this](uint32_t width, uint32_t height) {
    if (acceptResize) pendingSize_ = {width, height};
    return acceptResize;
  };
  watching_ = host_.mirror().watch(plugin_);
}

EditorSession::~EditorSession() {
  // Closed first, while the resize hook can still answer calls made during destroy; the hook
  // captures this, so it must not outlive the session.
  close();
  host_.onRequestResize = nullptr;
  if (watching_) host_.mirror().forget(plugin_);
}

void EditorSession::flushParams() {
  const auto* params =
      plugin_ ? static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS))
              : nullptr;
  if (!params || !params->flush) return;
  const InputEvents none;
  MirroredOutput out(host_.mirror(), received.list());
  params->flush(plugin_, none.list(), out.list());
}

bool EditorSession::open(uintptr_t parentHandle) {
  if (!gui_) return false;
  const char* api = nullptr;
  bool floating = true;
  if (!gui_->get_preferred_api(plugin_, &api, &floating) || !api) return false;
  if (!gui_->create(plugin_, api, false)) return false;
  // Set before set_parent, so that after a refusal there or in show, close() still destroys the
  // created editor.
  open_ = true;
  clap_window_t window{};
  window.api = api;
  window.ptr = reinterpret_cast<void*>(parentHandle);  // x11 and win32 share the slot
  if (!gui_->set_parent(plugin_, &window)) return false;
  return gui_->show(plugin_);
}

void EditorSession::close() {
  if (!open_) return;
  // Cleared before destroy, so a close() made from inside that call returns at once.
  open_ = false;
  gui_->destroy(plugin_);
}

// Request flags are cleared before their work runs, so a request made during that work waits for
// the next step.
void EditorSession::step() {
  if (onStep) onStep();
  if (flushOnRequest && host_.takeFlushRequest()) flushParams();
  // request_callback is answered at the next step, before the host has read the events
  // that the plug-in just sent: the strictest order a host may take.
  if (host_.takeCallbackRequest() && plugin_ && plugin_->on_main_thread) plugin_->on_main_thread(plugin_);
  const double now = nowSeconds();
  if (now - lastIdle_ >= idlePeriod) {
    lastIdle_ = now;
    host_.mirror().readOutputs();
  }
  if (pendingSize_ && open_) {
    const auto [w, h] = *pendingSize_;
    // Emptied before the calls below, so a new request made inside set_size is kept for the next
    // step.
    pendingSize_.reset();
    if (onAcceptedResize) onAcceptedResize(w, h);
    setSizeAnswers.push_back(gui_->set_size(plugin_, w, h));
  }
  if (timersRun && now - lastTimer_ >= timerPeriod) {
    // Restarts from now: after a 50 ms stall the timers fire once, not three times.
    lastTimer_ = now;
    host_.fireTimers(plugin_);
  }
}

void EditorSession::run(int milliseconds) {
  const double end = nowSeconds() + milliseconds / 1000.0;
  do {
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (nowSeconds() < end);
}

}  // namespace kit::host
