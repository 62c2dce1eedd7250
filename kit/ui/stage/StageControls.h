#pragma once
// kit::ui::StageControls: the three small buttons in the stage's top-right corner that
// set how the display looks: Glow (Off, Soft, Bright), Trails (Off, Short, Long) and
// Freeze. Each press goes one step on at once; none is a parameter gesture or an undo
// step, and none changes the sound. Main thread only.
#include <optional>
#include <string>

#include "kit/plugin/Plugin.h"

#include "kit/ui/stage/StageSettings.h"
#include "kit/ui/view/Widget.h"

namespace kit::ui {

// The stage's three buttons (glow, trails, freeze), not parameter controls.
class StageControls : public Widget {
public:
  enum class Button { glow = 0, trails = 1, freeze = 2 };
  static constexpr float buttonSize = 22.0F;
  static constexpr float buttonPitch = 24.0F;  // 2 px apart

  // Placed 6 px inside the top-right corner of the stage rectangle it is built for. Glow
  // and trails are saved with the plug-in's state: with `plugin` given, the host is told
  // when a press changes them.
  StageControls(Rect stage, StageSettings settings, Plugin* plugin = nullptr);

  void draw(NVGcontext* vg) override;
  void hover(Point p) override { hoverPoint_ = p; }
  void mouseDown(Point p, bool fine) override;
  // A quick second press on a button is a press too, not a lost double click.
  void doubleClick() override { mouseDown(hoverPoint_, false); }
  std::optional<Help> help() const override;

  // The button under p, if any.
  std::optional<Button> buttonAt(Point p) const;
  // The face of a button.
  Rect buttonRect(Button b) const;
  // What the button shows in its tooltip now ("Glow Soft", "Trails Long", "Freeze").
  std::string tooltip(Button b) const;

  bool backdrop = false;  // a dark plate behind the buttons

private:
  StageSettings settings_;
  Plugin* plugin_;
  Point hoverPoint_;
};

}  // namespace kit::ui
