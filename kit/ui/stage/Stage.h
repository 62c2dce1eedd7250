#pragma once
// kit::ui::Stage: the dark display on which the spectrum traces are drawn. It owns its
// traces, updates them once per frame in its offscreen pass, draws them additively (so
// overlapping areas add up) and keeps a pooled offscreen trails layer that fades towards
// black. Freeze stops every update, so the picture holds. The pointer passes through it
// to the frequency lines and the stage buttons in front. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/stage/StageSettings.h"
#include "kit/ui/stage/Trace.h"
#include "kit/ui/view/Widget.h"

namespace kit::ui {

class Framebuffer;
class View;

// The clocks of the trails layer and of the frames the stage asks for after its traces
// went quiet (seconds), apart from GL so that they can be checked on their own.
struct StageClock {
  double fadeTime = 0.0;  // since the layer was last darkened
  double linger = 0.0;    // frames are still wanted for this long

  // Once per frame: how much black (alpha) to lay over the layer now, if any. Off
  // darkens fully every frame; otherwise a = 1 - exp(-t / (2 trails)) is applied only
  // once it reaches 6 %, so that slow fades do not stall in an 8-bit layer.
  std::optional<float> fade(float trails, double dt);
  // Once per frame after the traces' update: busy keeps trails x 8 seconds of frames.
  void settle(bool busy, float trails, double dt);
};

class Stage : public Widget {
public:
  // Takes its trails layer from the view's pool, so a rebuilt editor reuses it.
  Stage(View& view, Rect r, StageSettings settings);

  // Traces are drawn in the order added.
  Trace& addTrace(std::unique_ptr<Trace> trace);

  void renderOffscreen(NVGcontext* vg, float scale, double dt) override;
  void draw(NVGcontext* vg) override;
  bool animating() const override;
  // The plate stays when it is plain black; the traces move.
  void drawStill(NVGcontext* vg) override;
  void drawMoving(NVGcontext* vg) override;
  bool hittable() const override { return false; }
  std::optional<Help> help() const override;

  const Framebuffer& layer() const { return layer_; }
  const StageClock& clock() const { return clock_; }
  const std::vector<std::unique_ptr<Trace>>& traces() const { return traces_; }

private:
  bool anyTrails() const;
  bool plainPlate() const;

  Framebuffer& layer_;  // owned by the view's pool
  StageSettings settings_;
  std::vector<std::unique_ptr<Trace>> traces_;
  StageClock clock_;
};

}  // namespace kit::ui
