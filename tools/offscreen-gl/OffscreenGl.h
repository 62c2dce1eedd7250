#pragma once
// A GL context for drawing without a visible window: an unmapped Pugl view with the
// editor's hints (OpenGL 3.3 core, stencil 8, double buffer). The context is current
// from construction to destruction, with a NanoVG context from kit::ui::createVg.
// Drawing goes into kit::ui::Framebuffer targets; the window's own buffer is never
// shown. Main thread only.
#include <cstdint>
#include <vector>

struct NVGcontext;
struct PuglWorldImpl;
struct PuglViewImpl;

namespace kit::ui {
class Framebuffer;
}

class OffscreenGl {
public:
  // width, height: native pixels of the (unmapped) window.
  OffscreenGl(int width = 64, int height = 64);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  // True when a display was opened and the context realized and made current.
  bool ok() const { return ok_; }
  // The NanoVG context made at construction, null when createVg failed.
  NVGcontext* vg() const { return vg_; }
  // Makes this context current again (after another one was used).
  void makeCurrent();

  // RGBA pixels of the bound framebuffer's rectangle, rows top-down.
  static std::vector<uint8_t> readPixels(int width, int height);
  // RGBA of one pixel of a readPixels image.
  static uint32_t pixel(const std::vector<uint8_t>& rgba, int width, int x, int y);

private:
  PuglWorldImpl* world_ = nullptr;
  PuglViewImpl* view_ = nullptr;
  NVGcontext* vg_ = nullptr;
  bool ok_ = false;
};

// True when a display is reachable: on X11 when DISPLAY is set (tests skip only
// when it is not), always on Windows (OffscreenGl_<platform>.cpp).
bool haveDisplay();

// Keeps the GL driver's libraries loaded for the rest of the process. Mesa unloads its
// driver when a display closes; LeakSanitizer then reports the driver's still-reachable
// globals as leaks of an unknown module, which no suppression can match. Call after a
// context has been made (OffscreenGl does). Nothing to do on Windows.
void pinGlDriverLibraries();
