#pragma once
// kit::ui::ContextMenu: the cascading pop-up the editor draws itself for a parameter's
// menu. The root level opens at the pointer; hovering an enabled submenu opens its
// level beside the item (to the right, or to the left when there is no room). Levels
// are laid out at their first draw, kept inside the view with a 4-unit margin.
#include <cstdint>
#include <functional>
#include <vector>

#include "kit/ui/view/MenuItem.h"
#include "kit/ui/view/MenuOverlay.h"

namespace kit::ui {

struct MenuLevel {
  const std::vector<MenuItem>* items = nullptr;  // the root items or a submenu's children
  Point anchor;                                  // where it wants its top-left corner
  float flipX = 0.0F;                            // the right edge to use when opening to the left
  Rect rect;                                     // width <= 0: not laid out yet
  std::vector<Rect> itemRects;
  int32_t hovered = -1;
};

class ContextMenu : public MenuOverlay {
public:
  ContextMenu(std::vector<MenuItem> items, Point p, float viewWidth, float viewHeight);

  void draw(NVGcontext* vg) override;
  void hover(Point p) override;
  bool click(Point p) override;
  std::function<void()> takeChosenAction() override;

  // Lays out every level not laid out yet (needs the fonts for the text widths).
  void layout(NVGcontext* vg);
  const std::vector<MenuLevel>& levels() const { return levels_; }

private:
  void layoutLevel(NVGcontext* vg, MenuLevel& level, bool root) const;
  // The topmost level containing p and the item there (-1 for none); level -1: none.
  std::pair<int32_t, int32_t> hitTest(Point p) const;

  std::vector<MenuItem> items_;
  std::vector<MenuLevel> levels_;
  float viewWidth_;
  float viewHeight_;
  std::function<void()> chosen_;
};

}  // namespace kit::ui
