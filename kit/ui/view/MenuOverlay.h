#pragma once
// kit::ui::MenuOverlay: the open context menu as the View sees it. The View holds one and
// ContextMenu is one, so neither header needs the other.
#include <functional>

#include "kit/ui/draw/Geometry.h"

struct NVGcontext;

namespace kit::ui {

// Draws on top of everything, follows the pointer while open and takes the next left
// press.
class MenuOverlay {
public:
  virtual ~MenuOverlay() = default;
  virtual void draw(NVGcontext* vg) = 0;
  virtual void hover(Point p) = 0;
  // True when the menu is done (an entry was chosen or the click fell outside).
  virtual bool click(Point p) = 0;
  // The action of the entry the last click chose (empty when none), handed over once.
  virtual std::function<void()> takeChosenAction() { return {}; }
};

}  // namespace kit::ui
