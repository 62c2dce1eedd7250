#pragma once

// A host's side of an open plug-in editor: creates it through "clap.gui" in the
// plug-in's preferred api, embeds it in a parent window, and runs the host's main loop
// for a while: the parent's events, the plug-in's timers every 16 ms (on this, the
// main thread), on_main_thread at the next step after the plug-in asked for it, the
// host's idle 30 times a second, where it reads the values of the plug-in's output events
// (before that it does not know them), and the host's answer to request_resize, which,
// when it accepts, resizes the parent and calls set_size at the next loop step as hosts
// do. The host watches the plug-in's values while the session lives (strict rescans,
// Host.h).

#include <clap/clap.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "tools/host/Events.h"
#include "tools/host/Host.h"

namespace kit::host {

class EditorSession {
public:
  // Installs the host's request_resize answer; the host must outlive the session.
  EditorSession(Host& host, const clap_plugin_t* plugin);
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  const clap_plugin_gui_t* gui() const { return gui_; }
  // create (preferred api, embedded), set_parent, show. False at the first refusal.
  bool open(uintptr_t parentHandle);
  // destroy, when open.
  void close();
  bool isOpen() const { return open_; }
  // The plug-in went away with its editor (the host destroyed it): nothing to close.
  void forget() { open_ = false; }

  // The host's loop for that long (ms): pump, timers (when timersRun), set_size.
  void run(int milliseconds);
  // One loop step without waiting.
  void step();
  // The params flush of an inactive plug-in, as the host's main thread runs it: no input
  // events; what the plug-in sends is added to `received`.
  void flushParams();

  bool timersRun = true;     // false: a host that never fires its timer
  bool acceptResize = true;  // the answer to request_resize
  // Called with the accepted size before set_size (e.g. to resize the parent).
  std::function<void(uint32_t width, uint32_t height)> onAcceptedResize;
  // Between loop steps (e.g. to pump the parent window's events).
  std::function<void()> onStep;
  // set_size answers for accepted requests, in order.
  std::vector<bool> setSizeAnswers;
  // true: a loop step after request_flush runs flushParams, as a host does for an inactive
  // plug-in. Off by default: tests then read the plug-in's queue themselves.
  bool flushOnRequest = false;
  OutputEvents received;

private:
  Host& host_;
  const clap_plugin_t* plugin_;
  const clap_plugin_gui_t* gui_ = nullptr;
  bool open_ = false;
  bool watching_ = false;  // this session started the host's watch
  std::optional<std::pair<uint32_t, uint32_t>> pendingSize_;
  double lastTimer_ = 0.0;
  double lastIdle_ = 0.0;
};

}  // namespace kit::host
