#pragma once
// The render loop's seam to a capture tool (kit/shot): each window asks the installed
// maker for its hook and tells it of every frame and of the events the tool waits for.
// With none installed a window has no hook (no screenshots, no frame report). Runs in
// the window's render and tick on the host's user-interface thread.
#include <cstdint>
#include <memory>

#include "kit/glyph/Glyph.h"
#include "kit/plugin/Theme.h"

struct NVGcontext;

namespace kit::ui {

// What the window tells the hook about the frame it just drew.
struct FrameFacts {
  uint32_t frameCount = 0;  // after this frame's increment: 1 for the first frame
  int nativeWidth = 0;
  int nativeHeight = 0;
  bool menuOpen = false;
  bool helpOn = false;
  bool editing = false;
  bool browserOpen = false;
};

class CaptureHook {
public:
  virtual ~CaptureHook() = default;

  // Frame capture is on: redraw on every tick, animate by fixed steps.
  virtual bool framesOn() const = 0;
  // A screenshot is still to come after frameCount frames: keep drawing.
  virtual bool shotPending(uint32_t frameCount) const = 0;
  // Render, frame statistics: `now` in seconds of the window's clock.
  virtual void countFrame(double now) = 0;
  virtual int busiestSecond() const = 0;
  // Render, when the NanoVG context exists.
  virtual void exportLogoOnce(NVGcontext* vg, glyph::Glyph icon, const Theme& theme) = 0;
  // Render, after the frame count is increased and before the buffers are swapped.
  virtual void afterFrame(const FrameFacts& frame) = 0;
  // The next frame drawn is the first after the event.
  virtual void sizeChanged() = 0;
  virtual void layoutRebuilt() = 0;
  virtual void fileDropped() = 0;
  // The window's destructor. renderTime in seconds.
  virtual void report(unsigned ticksPerFrame, double renderTime) const = 0;
};

// Makes the hook of each new window; installed by whoever builds the editor (null: none).
using CaptureHookMaker = std::unique_ptr<CaptureHook> (*)();
void installCaptureHook(CaptureHookMaker maker);
// The installed maker's hook, or null.
std::unique_ptr<CaptureHook> makeCaptureHook();

}  // namespace kit::ui
