#pragma once
// The capture tool's per-window state and hooks (the window's kit::ui::CaptureHook,
// installed with installCaptureHook(makeCapture)). With none of the KIT_SHOT variables
// set it only keeps counters. Each variable is looked up every time it is checked,
// except KIT_SHOT_FRAMES, read once at construction. Runs inside the window's Render
// on the host's user-interface thread, with the window's GL context current.
//
//   KIT_SHOT          PNG of the 75th frame; also the close report
//   KIT_SHOT_FRAMES   folder: every frame as frame-%05d.png, fixed 1/60 s steps
//   KIT_SHOT_LOGO     stem: the icon as stem.svg, stem.png, stem-dark.png
//   KIT_SHOT_MENU, _HELP, _EDIT, _BROWSER   PNG on that state's second frame
//   KIT_SHOT_RESIZED  PNG of the first frame after a size change
//   KIT_SHOT_LAYOUT   PNGs of the 1st and 40th frame after a layout rebuild
//   KIT_SHOT_DROP     PNG of the first frame after a file drop a widget took
#include "kit/glyph/Glyph.h"
#include "kit/plugin/Theme.h"
#include "kit/ui/window/CaptureHook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct NVGcontext;

namespace kit::shot {

using ui::FrameFacts;

// The frame KIT_SHOT photographs (the window keeps drawing until it is reached).
inline constexpr uint32_t shotFrame = 75;

// Screenshot of the frame just drawn (the bound framebuffer, normally the window's
// back buffer before the swap): w x h native pixels, written opaque. Failures are ignored.
void captureWindow(const char* path, int w, int h);

class Capture final : public ui::CaptureHook {
public:
  // Takes one screenshot; the default is captureWindow. A seam for tests.
  using Shooter = std::function<void(const char* path, int w, int h)>;

  Capture();
  explicit Capture(Shooter shooter);

  // Frame capture (KIT_SHOT_FRAMES) is on: redraw on every tick, animate by 1/60 s.
  bool framesOn() const override { return frameFolder_.has_value(); }
  // KIT_SHOT is set and its frame not drawn yet.
  bool shotPending(uint32_t frameCount) const override;

  // Render, frame statistics: `now` in seconds of the window's clock.
  void countFrame(double now) override;
  int busiestSecond() const override { return busiestSecond_; }

  // Render, once per window when the NanoVG context exists: exports the icon when
  // KIT_SHOT_LOGO is set. Later calls do nothing.
  void exportLogoOnce(NVGcontext* vg, glyph::Glyph icon, const Theme& theme) override;
  bool logoExported() const { return logoExported_; }

  // Render, after the frame count is increased and before the buffers are swapped.
  void afterFrame(const FrameFacts& frame) override;

  // One-shot triggers: the next frame drawn is the first after the event.
  void sizeChanged() override { resized_ = 0; }
  void layoutRebuilt() override { layout_ = 0; }
  void fileDropped() override { drop_ = 0; }

  // The window's destructor: with KIT_SHOT set, prints the frame report to standard
  // output and flushes it. renderTime in seconds.
  void report(unsigned ticksPerFrame, double renderTime) const override;

private:
  void shoot(const char* variable, const FrameFacts& frame) const;
  void stateHook(int& counter, bool on, const char* variable, const FrameFacts& frame) const;
  void oneShotHook(int& counter, std::initializer_list<int> at, const char* variable,
                   const FrameFacts& frame) const;

  Shooter shooter_;
  std::optional<std::string> frameFolder_;
  int menu_ = 0, help_ = 0, edit_ = 0, browser_ = 0;  // frames the state has been on
  int resized_ = -1, layout_ = -1, drop_ = -1;        // frames since the event; -1 idle
  bool logoExported_ = false;
  double secondStart_ = 0.0;
  int framesThisSecond_ = 0;
  int busiestSecond_ = 0;
};

// A window's hook, for kit::ui::installCaptureHook.
std::unique_ptr<ui::CaptureHook> makeCapture();

}  // namespace kit::shot
