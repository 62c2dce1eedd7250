#pragma once
// kit::ui::PresetBrowser: the panel over the editor that lists every preset, factory and
// user, in columns that scroll sideways. A click on a name loads it and leaves the panel
// open, the star beside it makes it a favourite; the search field, the category chips
// and the favourites chip narrow the list; "Open..." loads a preset file from anywhere.
// While closed it draws nothing and takes no input.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/state/PresetLibrary.h"
#include "kit/ui/widgets/BrowserState.h"
#include "kit/ui/view/Widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

class View;

struct BrowserChip {
  Rect rect;
  std::string value;  // a category, or empty for "All"
  bool favourites = false;
};

struct BrowserRow {
  std::string text;                  // the name, or a category header's text
  std::optional<PresetEntry> entry;  // none for a header or an empty spacer row
};

// Where everything of the browser goes; the list's top depends on the chips.
struct BrowserLayout {
  Rect search, close, open;  // open: empty when there is no room for it
  Point count;
  float listTop = 0.0F, listBottom = 0.0F;
  int32_t rowsPerColumn = 1, visibleColumns = 1;
  float columnWidth = 0.0F;
};

class PresetBrowser : public Widget {
public:
  PresetBrowser(Plugin& plugin, View& view, BrowserState& state, Rect r);

  void draw(NVGcontext* vg) override;
  void animate(double dt) override;
  bool hittable() const override { return state_.open; }
  bool wantsKeys() const override { return state_.open; }
  std::optional<Help> help() const override;
  void hover(Point p) override;
  void mouseDown(Point p, bool fine) override;
  // A quick second press on a key, a star or a row is a press too, not a lost double click.
  void doubleClick() override { mouseDown(pointer_, false); }
  void wheel(float steps, bool fine) override;
  void keyCommand(KeyCommand k) override;
  std::string editText() const override { return state_.search; }
  EditOptions editOptions() const override;
  void commitText(std::string_view text) override;

  // Reads the presets from the plug-in when the browser has just opened.
  void refresh();
  // The rows of the current filter; keeps the scroll within them.
  std::vector<BrowserRow> rows();
  BrowserLayout layout() const;
  Rect rowRect(size_t index, const BrowserLayout& l) const;
  const std::vector<BrowserChip>& chips() const { return chips_; }
  // The line under the list that names the files of the preset folder left out and why;
  // empty when every file is listed.
  const std::string& leftOutLine() const { return leftOut_; }

private:
  std::vector<PresetEntry> filtered() const;
  void layoutChips(NVGcontext* vg);
  void step(int direction);
  void readEntries();

  Plugin& plugin_;
  View& view_;
  BrowserState& state_;
  std::vector<PresetEntry> entries_;
  std::string leftOut_;
  bool wasOpen_ = false;
  std::vector<BrowserChip> chips_;
  float countWidth_ = 0.0F;  // of the count text at the last draw, to place "Open..."
  Point pointer_;
};

}  // namespace kit::ui
