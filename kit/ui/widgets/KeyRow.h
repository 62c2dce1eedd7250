#pragma once
// kit::ui::KeyRow: a row of keys, each bound to a parameter, with an indicator light and
// a caption. The row fits its keys to their captions (side by side, stacked, or equal
// widths) and hands presses to the key under the pointer; what "on" means and what a
// press does belong to a subclass. Main thread only.
#include <span>
#include <string>
#include <vector>

#include "kit/param/Param.h"
#include "kit/ui/view/Widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

// Key rectangles for captions of these widths (logical pixels) in a row, 8 px apart:
// light beside caption when that fits, else light above caption, else equal widths.
struct KeyLayout {
  std::vector<Rect> keys;
  bool stacked = false;
};
KeyLayout layoutKeys(Rect row, std::span<const float> captionWidths);
// n keys of equal width filling the row, 8 px apart.
std::vector<Rect> equalLayout(Rect row, size_t n);

// The key (of a non-empty row) an x coordinate belongs to: a point in a gap within 4 px
// of a key's right edge belongs to that key, further right to the next; right of the
// last key, the last.
size_t keyIndexAt(std::span<const Rect> keys, float x);

class KeyRow : public Widget {
public:
  struct Key {
    const Param* param;  // not owned: the plug-in's table
    std::string caption;
  };
  // A caption left empty shows the parameter's name; unknown ids are skipped.
  struct KeySpec {
    uint32_t paramId;
    std::string caption;
  };

  KeyRow(Plugin& plugin, Rect r, std::span<const KeySpec> specs);

  void draw(NVGcontext* vg) override;
  void hover(Point p) override { hoverPoint_ = p; }
  void mouseDown(Point p, bool fine) override;
  std::optional<uint32_t> paramAt() const override;
  std::optional<Help> help() const override;

  virtual bool isOn(size_t index) const = 0;
  virtual void pressKey(size_t index) = 0;

  const std::vector<Key>& keys() const { return keys_; }
  const std::vector<Rect>& keyRects() const { return keyRects_; }
  bool stacked() const { return stacked_; }

protected:
  Plugin& plugin_;

private:
  // The rectangles of the last draw; the equal layout before the first draw.
  std::vector<Rect> currentKeyRects() const;
  // The key under the last hover position; none in a row without keys.
  const Key* hoveredKey() const;

  std::vector<Key> keys_;
  Point hoverPoint_;
  std::vector<Rect> keyRects_;
  bool stacked_ = false;
};

}  // namespace kit::ui
