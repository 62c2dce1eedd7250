#pragma once
// How the editor window sits in the host's window, one file per platform
// (WindowEmbedding_x11.cpp, WindowEmbedding_win32.cpp): the CLAP window api it embeds
// into, a safe way into the host's parent window, keyboard focus, and a guard that
// keeps the system's error reporting away from the host. Main thread only.
#include <cstdint>

struct clap_window;
typedef struct PuglWorldImpl PuglWorld;
typedef struct PuglViewImpl PuglView;

namespace kit::ui {

// The CLAP window api of this platform: "x11" or "win32".
const char* platformWindowApi();
// The native handle in a clap_window of that api.
uintptr_t platformParentHandle(const clap_window& window);

// The editor's place in the host's window. On X11 a parent whose depth differs from
// the GL visual's gets an intermediate window of the visual's depth between it and
// Pugl's window, since Pugl's window must match its parent's depth.
class NativeEmbedding {
public:
  NativeEmbedding() = default;
  ~NativeEmbedding() = default;
  NativeEmbedding(const NativeEmbedding&) = delete;
  NativeEmbedding& operator=(const NativeEmbedding&) = delete;

  // Sets Pugl's parent and realizes the view (native window, GL context, the create
  // event). False when the host's handle is unusable or anything fails; no error ever
  // reaches the system's default handler (on X11 it would exit the host).
  bool realize(PuglWorld* world, PuglView* view, uintptr_t hostParent, uint32_t width, uint32_t height);
  // Follows a new native size (Pugl resizes its own window).
  void resize(uint32_t width, uint32_t height);
  // Frees the view and whatever realize made, with errors kept from the host (its
  // window may already be gone). The world stays.
  void freeView(PuglWorld* world, PuglView* view);

  // Pugl's event processing without waiting (events, paints), and a redisplay request,
  // with errors kept from the host (the host's window may go away at any time).
  void update(PuglWorld* world);
  void postRedisplay(PuglView* view);

  // Whether the view's native window has the keyboard focus.
  bool hasFocus(PuglView* view) const;
  // Hands the keyboard focus to the host's window.
  void focusHost(PuglView* view) const;

  uintptr_t hostParent() const { return hostParent_; }

private:
  uintptr_t hostParent_ = 0;
  uintptr_t intermediate_ = 0;  // 0: Pugl's window sits directly in the host's
  void* display_ = nullptr;     // the world's connection, once realized
};

}  // namespace kit::ui
