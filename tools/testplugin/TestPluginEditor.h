#pragma once

// The test plug-in's editor widgets, for editor tests:
// - LevelEntry: the "level" value as text, edited in place (a double click, or a single
//   click while the "mode" toggle is on); wants keys while "mode" is on (Up/Down step
//   the level by 1), so the editor then keeps the keyboard focus.
// - LevelPad: a drag surface; a press opens a gesture on "level", the drag sets it from
//   the pointer's x (0 % at the left edge, 100 % at the right), the release closes it.
// - a Mode toggle.
// - a compact knob on "level" that shows the plug-in's modulation as live values.

#include "kit/ui/view/Widget.h"

namespace kit {
class Plugin;
namespace ui {
class View;
}
}  // namespace kit

namespace kit::testplugin {

inline constexpr ui::Rect levelEntryRect{16, 64, 200, 32};
inline constexpr ui::Rect modeToggleRect{16, 112, 200, 32};
inline constexpr ui::Rect levelPadRect{232, 64, 152, 152};
inline constexpr ui::Rect levelKnobRect{16, 160, 100, 91};

class LevelEntry : public ui::Widget {
public:
  LevelEntry(Plugin& plugin, ui::View& view, ui::Rect r);
  void draw(NVGcontext* vg) override;
  void mouseDown(ui::Point p, bool fine) override;
  bool editableAt(ui::Point) const override { return true; }
  std::string editText() const override;
  ui::EditOptions editOptions() const override { return {12, true, false}; }
  void commitText(std::string_view text) override;
  bool wantsKeys() const override;
  void keyCommand(ui::KeyCommand k) override;
  std::optional<ui::Help> help() const override;
  std::optional<uint32_t> paramAt() const override;

private:
  Plugin& plugin_;
  ui::View& view_;
};

class LevelPad : public ui::Widget {
public:
  LevelPad(Plugin& plugin, ui::Rect r) : Widget(r), plugin_(plugin) {}
  void draw(NVGcontext* vg) override;
  void mouseDown(ui::Point p, bool fine) override;
  void mouseDrag(ui::Point p, bool fine) override;
  void mouseUp() override;

private:
  double levelAt(ui::Point p) const;
  Plugin& plugin_;
};

// Adds the four widgets.
void buildTestEditor(Plugin& plugin, ui::View& view);

}  // namespace kit::testplugin
