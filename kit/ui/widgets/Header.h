#pragma once
// kit::ui::Header: the bar across the top of every editor: the product's icon, the
// maker's brand and the product name, the help button and the zoom button.
#include <functional>
#include <string>
#include <string_view>

#include "kit/ui/view/Widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

class View;

// The maker's brand as the header shows it, chosen by the descriptor's vendor.
struct Brand {
  std::string_view word;        // shown before the product name
  std::string_view secondLine;  // small text under it; empty for none
  std::string_view folderWord;  // the preset folder's maker folder
};
const Brand& brandFor(std::string_view vendor);

// The product name as shown: a leading "qor " removed.
std::string headerName(std::string_view descriptorName);

// The zoom after a press on the zoom button: the first of 0.75, 1.0, 1.5, 2.0 above the
// current zoom (+0.01) that fits, wrapping back to the first that fits; 0.75 when none
// does. Without a test, every step fits.
double nextZoomStep(double zoom, const std::function<bool(double)>& fits = {});

class Header : public Widget {
public:
  Header(Plugin& plugin, View& view, Rect r);

  void draw(NVGcontext* vg) override;
  void hover(Point p) override { hoverPoint_ = p; }
  void mouseDown(Point p, bool fine) override;

  Rect helpButton() const;
  Rect zoomButton() const;
  const std::string& name() const { return name_; }

private:
  Plugin& plugin_;
  View& view_;
  std::string name_;
  Point hoverPoint_;
};

}  // namespace kit::ui
