#pragma once
// kit::ui::Trace: a curve over frequency that a stage owns, updates once per frame and
// draws inside its rectangle. Main thread only.
#include "kit/ui/draw/Geometry.h"

struct NVGcontext;

namespace kit::ui {

class Trace {
public:
  Trace() = default;
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // The virtual operations, in slot order.
  virtual ~Trace() = default;
  // dt: seconds since the last update.
  virtual void update(double dt) = 0;
  // True while the trace would still change without new input.
  virtual bool animating() const = 0;
  // glow: the stage's glow amount (0, 0.5 or 1).
  virtual void draw(NVGcontext* vg, Rect r, float glow) = 0;
  // Into the stage's fading trails layer, additively.
  virtual void drawTrails(NVGcontext* vg, Rect r, float glow) = 0;
  // False when drawTrails never draws: a stage of such traces skips its layer, which
  // would only fade black on black.
  virtual bool leavesTrails() const { return true; }
};

}  // namespace kit::ui
