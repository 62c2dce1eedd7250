#pragma once
// kit::ui::PresetBar: the strip at the top of the editor with the preset and history
// actions: "<" and ">" step through the presets, the name opens the preset browser, Save
// asks for a name, then Undo, Redo, the A/B switch, the copy key and, for products that
// randomise, Dice and Mutate. It holds no setting of its own.
#include <optional>
#include <string>

#include "kit/ui/widgets/BrowserState.h"
#include "kit/ui/view/Widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

class View;

class PresetBar : public Widget {
public:
  enum class Cell { previous, name, next, save, undo, redo, ab, copy, dice, mutate };

  PresetBar(Plugin& plugin, View& view, BrowserState& browser, Rect r);

  void draw(NVGcontext* vg) override;
  std::optional<Help> help() const override;
  void mouseDown(Point p, bool fine) override;
  // A quick second press on a key, a star or a row is a press too, not a lost double click.
  void doubleClick() override { mouseDown(pointer_, false); }
  void hover(Point p) override;
  bool editableAt(Point p) const override;
  std::string editText() const override;
  EditOptions editOptions() const override;
  void commitText(std::string_view text) override;

  // Loads the preset before (-1) or after (+1) the current one, wrapping at both ends.
  void stepPreset(int direction);
  // The cell's rectangle; Dice and Mutate are empty unless the product randomises.
  Rect cellRect(Cell cell) const;

private:
  bool pointerIn(Cell cell) const;

  Plugin& plugin_;
  View& view_;
  BrowserState& browser_;
  Point pointer_;
  // A refused name that Enter or Tab sends back into the edit.
  std::optional<std::string> retryText_;
};

}  // namespace kit::ui
