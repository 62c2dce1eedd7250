/*
 * Draws the panel that lists the presets and handles presses, wheel and keys on it. entries_ is
 * read when the panel opens; filtered() narrows it by the search, category and favourites in the
 * shared BrowserState, rows() adds headers and spacers, and rowRect() places the result in
 * columns. Drawing, pressing and stepping build their rows this same way, so a press hits what was
 * shown. The layout depends on the chips and on the count's width measured by the last draw, so
 * draw lays out the chips first and builds the rows after them.
 */
#include "kit/ui/widgets/PresetBrowser.h"

#include "kit/ui/widgets/PresetFileDrop.h"

#include <nanovg.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/plugin/Plugin.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/view/View.h"

namespace kit::ui {
namespace {

constexpr float rowHeight = 24.0F;
constexpr float minColumnWidth = 184.0F;
constexpr float starColumn = 24.0F;     // a press left of this in a row toggles the star
constexpr float nameLeft = 24.0F;       // a row's name starts here, after the star
constexpr float namePad = 6.0F;         // kept free after a name cut to its row
constexpr uint32_t outline = 0x7A736B;  // rgb(122, 115, 107)
constexpr std::string_view openLabel = "Open\xe2\x80\xa6";

// A five-pointed star; filled ones glow.
void drawStar(NVGcontext* vg, Point centre, NVGcolor c, bool filled) {
  constexpr float outer = 5.5F;
  constexpr float inner = 2.475F;
  if (filled) {
    NVGcolor glow = c;
    glow.a = 0.45F * c.a;
    NVGcolor clear = c;
    clear.a = 0.0F;
    nvgBeginPath(vg);
    nvgCircle(vg, centre.x, centre.y, 11.5F);
    nvgFillPaint(vg, nvgRadialGradient(vg, centre.x, centre.y, inner, 11.5F, glow, clear));
    nvgFill(vg);
  }
  nvgBeginPath(vg);
  for (int k = 0; k < 10; ++k) {
    // Ten points 36 degrees apart, outer and inner in turn. y grows downwards, so the first, at
    // -90 degrees, points straight up.
    const float angle =
        static_cast<float>(k) * std::numbers::pi_v<float> / 5.0F - std::numbers::pi_v<float> / 2.0F;
    const float radius = k % 2 == 0 ? outer : inner;
    const float px = centre.x + radius * std::cos(angle);
    const float py = centre.y + radius * std::sin(angle);
    if (k == 0)
      nvgMoveTo(vg, px, py);
    else
      nvgLineTo(vg, px, py);
  }
  nvgClosePath(vg);
  nvgFillColor(vg, filled ? c : colour(outline));
  nvgFill(vg);
}

// The largest scroll that still shows a column of rows.
int32_t lastScroll(size_t rowCount, const BrowserLayout& l) {
  // Rounds the division up: 25 rows at 10 per column make 34 / 10 = 3 columns, and with 2 visible
  // the scroll ends at 1. rowsPerColumn must be at least 1, which layout() ensures. No rows give
  // 0.
  const int32_t columns = (l.rowsPerColumn + static_cast<int32_t>(rowCount) - 1) / l.rowsPerColumn;
  return std::max(0, columns - l.visibleColumns);
}

}  // namespace

PresetBrowser::PresetBrowser(Plugin& plugin, View& view, BrowserState& state, Rect r)
    : Widget(r), plugin_(plugin), view_(view), state_(state) {}

std::optional<Help> PresetBrowser::help() const {
  if (!state_.open) return std::nullopt;
  return Help{
      "Preset browser",
      "A click loads a preset at once, the star beside it makes it a favourite. Search finds names and "
      "categories, the chips show one category or the favourites. The wheel scrolls, Up and Down step "
      "through, Escape closes."};
}

// Acts on the change from closed to open. The flag can be flipped from outside, so animate, draw,
// presses and keys all call this, and whichever comes first reads the presets. wasOpen_ follows
// the flag when it closes too, or the next opening would show the old list.
void PresetBrowser::refresh() {
  if (state_.open && !wasOpen_) {
    plugin_.library.reloadFavourites();  // stars set in other instances show
    readEntries();
  }
  wasOpen_ = state_.open;
}

void PresetBrowser::readEntries() {
  entries_ = plugin_.presetEntries();
  // What the folder holds but cannot offer is named, so that a missing preset is explained.
  const std::vector<UnlistedFile> unlisted = plugin_.library.unlistedFiles();
  // Cleared before the early return, so a line from an earlier reading goes away. Two files give:
  // Left out, 2 files: "a.txt" (reason); "b.txt" (reason). layout() keeps a row free while this is
  // not empty.
  leftOut_.clear();
  if (unlisted.empty()) return;
  leftOut_ =
      unlisted.size() == 1 ? "Left out: " : "Left out, " + std::to_string(unlisted.size()) + " files: ";
  for (size_t i = 0; i < unlisted.size(); ++i) {
    if (i > 0) leftOut_ += "; ";
    leftOut_.append("\"").append(unlisted[i].file).append("\" (").append(unlisted[i].reason).append(")");
  }
}

void PresetBrowser::animate(double) { refresh(); }

EditOptions PresetBrowser::editOptions() const {
  EditOptions options;
  options.anyLanguage = true;
  return options;
}

void PresetBrowser::commitText(std::string_view text) {
  state_.search = std::string(text);
  state_.scroll = 0;
}

void PresetBrowser::hover(Point p) { pointer_ = p; }

std::vector<PresetEntry> PresetBrowser::filtered() const {
  PresetFilter filter{state_.search, state_.category, state_.favouritesOnly};
  if (editBuffer) filter.search = *editBuffer;  // the list narrows with every key
  return filterPresetEntries(entries_, filter);
}

// With bounds at x = 0 and 800 wide, the search field is 320 wide, the count starts at 352, Close
// at 720 and Open at 648, so Open shows while the count is at most 288 wide. The list then has 768
// / 184 = 4 columns, each 192 wide.
BrowserLayout PresetBrowser::layout() const {
  const Rect& b = bounds;
  BrowserLayout l;
  const float sw = std::min((b.w - 32.0F) / 2.0F, 320.0F);
  l.search = {b.x + 16.0F, b.y + 16.0F, sw, 32.0F};
  l.count = {b.x + 16.0F + sw + 16.0F, b.y + 32.0F};
  l.close = {b.x + b.w - 80.0F, b.y + 16.0F, 64.0F, 32.0F};
  const Rect open{l.close.x - 8.0F - 64.0F, b.y + 16.0F, 64.0F, 32.0F};
  if (open.x >= l.count.x + countWidth_ + 8.0F) l.open = open;
  // 80 is the bottom of a first row of chips, which starts at 56 and is 24 high, so the list top
  // also holds while there are no chips yet.
  float chipsBottom = b.y + 80.0F;
  for (const BrowserChip& chip : chips_) chipsBottom = std::max(chipsBottom, chip.rect.y + chip.rect.h);
  l.listTop = chipsBottom + 16.0F;
  l.listBottom = b.y + b.h - 16.0F - (leftOut_.empty() ? 0.0F : rowHeight);  // the left-out line
  // At least 1 even in a panel too small for a row, as rows(), rowRect() and lastScroll() divide
  // by it.
  l.rowsPerColumn = std::max(1, static_cast<int32_t>((l.listBottom - l.listTop) / rowHeight));
  l.visibleColumns = std::max(1, static_cast<int32_t>((b.w - 32.0F) / minColumnWidth));
  l.columnWidth = (b.w - 32.0F) / static_cast<float>(l.visibleColumns);
  return l;
}

// Rows fill a column from top to bottom, then the next. With 20 per column and a scroll of 1,
// index 23 is row 3, counted from 0, of the leftmost visible column. A column outside the view
// still gets a rectangle, so callers have to skip it.
Rect PresetBrowser::rowRect(size_t index, const BrowserLayout& l) const {
  const auto i = static_cast<int32_t>(index);
  const auto column = static_cast<float>(i / l.rowsPerColumn - state_.scroll);
  return {bounds.x + 16.0F + l.columnWidth * column,
          l.listTop + static_cast<float>(i % l.rowsPerColumn) * rowHeight, l.columnWidth - 8.0F, rowHeight};
}

std::vector<BrowserRow> PresetBrowser::rows() {
  const BrowserLayout l = layout();
  // Uses the same text as filtered(), so the headers go away with the first letter typed.
  const bool headers = (editBuffer ? *editBuffer : state_.search).empty();
  std::vector<BrowserRow> out;
  const std::string* previousCategory = nullptr;
  const std::vector<PresetEntry> shown = filtered();
  for (const PresetEntry& entry : shown) {
    // A header goes in where the category changes, so entries of one category have to be adjacent
    // or their header repeats.
    if (headers && (!previousCategory || *previousCategory != entry.category)) {
      const auto rpc = static_cast<size_t>(l.rowsPerColumn);
      // With 4 rows per column and 3 rows out, the header would be the fourth, so an empty spacer
      // takes that place. With 1 row per column a spacer could not help, hence the first test.
      if (rpc > 1 && out.size() % rpc == rpc - 1) out.push_back({});  // a header never ends a column
      out.push_back({entry.category, std::nullopt});
    }
    previousCategory = &entry.category;
    out.push_back({entry.name, entry});
  }
  // The rows or the geometry may have changed since the scroll was set (a search, a
  // resize): keep at least the last column in view.
  state_.scroll = std::clamp(state_.scroll, 0, lastScroll(out.size(), l));
  return out;
}

// Measures labels with the drawing context, so chips exist only after a draw; mouseDown uses the
// ones left here.
void PresetBrowser::layoutChips(NVGcontext* vg) {
  chips_.clear();
  const Rect& b = bounds;
  const float rowStart = b.x + 16.0F;
  const float rowEnd = rowStart + (b.w - 32.0F);
  float x = rowStart;
  float y = b.y + 56.0F;
  const auto place = [&](std::string label, std::string value, bool favourites) {
    const float w = labelWidth(vg, label) + 24.0F + (favourites ? 17.0F : 0.0F);
    // A chip wider than the whole row stays at its start; without the first test it would leave an
    // empty row above it.
    if (x > rowStart && x + w > rowEnd) {
      x = rowStart;
      y += 32.0F;
    }
    chips_.push_back({{x, y, w, 24.0F}, std::move(value), favourites});
    x += w + 8.0F;
  };
  place("All", "", false);
  for (const std::string& category : presetCategories(entries_)) place(category, category, false);
  place("Favourites", "", true);
}

void PresetBrowser::draw(NVGcontext* vg) {
  if (!state_.open) {
    chips_.clear();
    return;
  }
  refresh();
  const Theme& theme = currentTheme();
  const Rect& b = bounds;
  const bool pointing = hovered;
  const auto under = [&](const Rect& r) { return pointing && r.contains(pointer_); };

  roundedRect(vg, b, 4.0F);
  nvgFillColor(vg, colour(palette::nearBlack));
  nvgFill(vg);
  roundedRect(vg, {b.x + 0.5F, b.y + 0.5F, b.w - 1.0F, b.h - 1.0F}, 4.0F);
  nvgStrokeColor(vg, colour(outline));
  nvgStrokeWidth(vg, 1.0F);
  nvgStroke(vg);

  layoutChips(vg);
  for (const BrowserChip& chip : chips_) {
    if (!chip.favourites) {
      // All lights up when no category is chosen. Favourites is a separate switch, so it can be
      // lit along with a category.
      drawKey(vg, chip.rect, chip.value.empty() ? "All" : chip.value, chip.value == state_.category,
              under(chip.rect));
      continue;
    }
    drawPanel(vg, chip.rect, colour(under(chip.rect) ? palette::keyFaceHover : palette::keyFace));
    const Rect face = faceRect(chip.rect);
    const float middle = face.y + face.h / 2.0F;
    drawStar(vg, {chip.rect.x + 17.5F, middle}, colour(theme.accent), state_.favouritesOnly);
    drawLabel(vg, chip.rect.x + 29.0F, middle, "Favourites",
              colour(state_.favouritesOnly || under(chip.rect) ? palette::brightText : palette::dimText),
              NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE);
  }

  const std::vector<BrowserRow> list = rows();  // after the chips: they decide the list's top
  const auto presets =
      std::count_if(list.begin(), list.end(), [](const BrowserRow& row) { return row.entry; });
  const std::string count = std::to_string(presets) + (presets == 1 ? " preset" : " presets");
  // Stored before layout() runs again, because the count's width decides whether Open fits. The
  // rows built above stay valid, as this width does not affect the list.
  countWidth_ = labelWidth(vg, count);
  const BrowserLayout l = layout();
  const int leftMiddle = NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE;

  roundedRect(vg, {b.x + 16.5F, b.y + 16.5F, l.search.w - 1.0F, 31.0F}, 3.0F);
  nvgStrokeColor(vg, colour(editBuffer ? theme.accent : palette::helpBorder));
  nvgStrokeWidth(vg, 1.0F);
  nvgStroke(vg);
  nvgSave(vg);
  nvgIntersectScissor(vg, l.search.x, l.search.y, l.search.w, l.search.h);
  const std::string& searchText = editBuffer ? *editBuffer : state_.search;
  if (editBuffer || !searchText.empty())
    drawText(vg, b.x + 24.0F, b.y + 32.0F, searchText, fonts::mono, 12.0F, colour(theme.accentText),
             leftMiddle);
  else
    drawLabel(vg, b.x + 24.0F, b.y + 32.0F, "Search", colour(outline), leftMiddle);
  if (editBuffer) {
    nvgBeginPath(vg);
    nvgRect(vg, b.x + 24.0F + textWidth(vg, searchText, fonts::mono, 12.0F) + 1.0F, b.y + 26.0F, 1.0F, 12.0F);
    nvgFillColor(vg, colour(theme.accent));
    nvgFill(vg);
  }
  nvgRestore(vg);

  drawLabel(vg, l.count.x, l.count.y, count, colour(palette::dimText), leftMiddle);
  drawKey(vg, l.close, "Close", false, under(l.close));
  if (l.open.w > 0.0F) drawKey(vg, l.open, openLabel, false, under(l.open));

  nvgBeginPath(vg);
  nvgRect(vg, b.x + 16.0F, l.listTop - 8.0F, b.w - 32.0F, 1.0F);
  nvgFillColor(vg, colour(palette::helpBorder));
  nvgFill(vg);

  if (!leftOut_.empty()) {
    nvgSave(vg);
    nvgIntersectScissor(vg, b.x + 16.0F, l.listBottom, b.w - 32.0F, rowHeight);
    drawText(vg, b.x + 24.0F, l.listBottom + rowHeight / 2.0F, leftOut_, fonts::text, 12.0F,
             colour(palette::dimText), leftMiddle);
    nvgRestore(vg);
  }
  if (list.empty()) {
    drawLabel(vg, b.x + 16.0F + (b.w - 32.0F) / 2.0F, l.listTop + 24.0F, "No preset found",
              colour(palette::dimText), NVG_ALIGN_CENTER | NVG_ALIGN_MIDDLE);
    return;
  }
  struct CutName {
    Rect row;
    std::string name;
    uint32_t colour;
  };
  // Filled in the loop but drawn after it, so that rows drawn later do not cover the full name.
  std::optional<CutName> cutHovered;
  nvgSave(vg);
  nvgIntersectScissor(vg, b.x + 16.0F, l.listTop, b.w - 32.0F, l.listBottom - l.listTop);
  for (size_t i = 0; i < list.size(); ++i) {
    const Rect r = rowRect(i, l);
    if (r.x < b.x + 15.0F || r.x >= b.x + 16.0F + b.w - 32.0F) continue;
    const float m = r.y + r.h / 2.0F;
    const BrowserRow& row = list[i];
    if (!row.entry) {
      if (!row.text.empty()) drawLabel(vg, r.x + 8.0F, m, row.text, colour(palette::dimText), leftMiddle);
      continue;
    }
    const bool current = row.entry->name == plugin_.presetName;
    const bool rowHovered = under(r);
    if (current || rowHovered) {
      roundedRect(vg, r, 3.0F);
      nvgFillColor(vg, current ? colour(theme.accent, 0.16F) : colour(palette::keyFace));
      nvgFill(vg);
    }
    // Pointing at the star column previews the star: it lights at half opacity, while a favourite
    // has full opacity.
    const bool starLit = row.entry->favourite || (rowHovered && pointer_.x < r.x + starColumn);
    drawStar(vg, {r.x + 12.0F, m}, colour(theme.accent, row.entry->favourite ? 1.0F : 0.5F), starLit);
    const uint32_t text = current ? theme.accentText : rowHovered ? palette::brightText : palette::dimText;
    const std::string shown = fitText(vg, row.entry->name, fonts::mono, 12.0F, r.w - nameLeft - namePad);
    if (rowHovered && shown != row.entry->name)
      cutHovered = {r, row.entry->name, text};
    else
      drawText(vg, r.x + nameLeft, m, shown, fonts::mono, 12.0F, colour(text), leftMiddle);
  }
  nvgRestore(vg);
  // A name cut to its row shows whole while hovered, on a face of its own over the
  // neighbouring column, moved left where the panel would end it.
  if (cutHovered) {
    const float w = textWidth(vg, cutHovered->name, fonts::mono, 12.0F) + 2.0F * namePad;
    const Rect& r = cutHovered->row;
    const float right = b.x + b.w - 16.0F;
    Rect face{r.x + nameLeft - namePad, r.y, w, r.h};
    // min moves the face left until it ends at the panel's margin, then max keeps its start
    // inside: a name wider than the list begins at the left margin and is clipped at the right.
    face.x = std::max(b.x + 16.0F, std::min(face.x, right - w));
    nvgSave(vg);
    nvgIntersectScissor(vg, b.x + 16.0F, l.listTop, b.w - 32.0F, l.listBottom - l.listTop);
    roundedRect(vg, face, 3.0F);
    nvgFillColor(vg, colour(palette::keyFace));
    nvgFill(vg);
    drawText(vg, face.x + namePad, r.y + r.h / 2.0F, cutHovered->name, fonts::mono, 12.0F,
             colour(cutHovered->colour), leftMiddle);
    nvgRestore(vg);
  }
}

void PresetBrowser::mouseDown(Point p, bool) {
  refresh();
  const BrowserLayout l = layout();
  if (l.search.contains(p)) {
    view_.beginEdit(*this);
    return;
  }
  if (l.close.contains(p)) {
    state_.open = false;
    return;
  }
  if (l.open.contains(p)) {
    // The request holds only what the window owns: the browser may be rebuilt before it runs.
    view_.fileRequest = presetFileRequest(plugin_, state_);
    return;
  }
  for (const BrowserChip& chip : chips_) {
    if (!chip.rect.contains(p)) continue;
    if (chip.favourites)
      state_.favouritesOnly = !state_.favouritesOnly;
    else
      state_.category = chip.value;
    state_.scroll = 0;
    return;
  }
  // Called before rowRect, which reads the scroll that rows() may have clamped.
  const std::vector<BrowserRow> list = rows();
  const float listRight = bounds.x + 16.0F + (bounds.w - 32.0F);
  for (size_t i = 0; i < list.size(); ++i) {
    const Rect r = rowRect(i, l);
    // Headers, spacers and columns not wholly inside the list take no press.
    if (!list[i].entry || !r.contains(p) || r.x < bounds.x + 16.0F || r.x + r.w > listRight) continue;
    const PresetEntry& entry = *list[i].entry;
    if (p.x < r.x + starColumn) {
      plugin_.library.setFavourite(entry.name, !entry.favourite);
      readEntries();
    } else if (!plugin_.loadPreset(entry.name)) {  // one undo step; the browser stays open
      // Listed when the browser opened, gone or changed since.
      std::string text = "Not loaded: \"";
      // loadPreset tells only that it failed, so the file is read again to name the reason.
      text.append(entry.name)
          .append("\": ")
          .append(describe(plugin_.library.readPresetFile(entry.name).error));
      state_.tell(std::move(text));
    }
    return;
  }
}

void PresetBrowser::wheel(float steps, bool) {
  if (steps == 0.0F) return;  // a sideways scroll (no vertical part) moves nothing
  const size_t rowCount = rows().size();
  // One column per call, whatever the size of steps; a positive value goes left.
  state_.scroll = std::clamp(state_.scroll + (steps > 0.0F ? -1 : 1), 0, lastScroll(rowCount, layout()));
}

void PresetBrowser::keyCommand(KeyCommand k) {
  refresh();
  switch (k) {
  case KeyCommand::Escape: state_.open = false; break;
  case KeyCommand::Up: step(-1); break;
  case KeyCommand::Down: step(+1); break;
  default: break;
  }
}

// Moves among the rows that hold a preset. With the rows header, A, B, header, C, the presets sit
// at 1, 2 and 4, and Down from B loads C at row 4. It stops at both ends instead of wrapping. When
// the current preset is not in the filtered list, Down begins at the first one and Up at the last.
void PresetBrowser::step(int direction) {
  const std::vector<BrowserRow> list = rows();
  std::vector<size_t> entryRows;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].entry) entryRows.push_back(i);
  if (entryRows.empty()) return;
  std::optional<size_t> current;
  for (size_t c = 0; c < entryRows.size(); ++c)
    if (list[entryRows[c]].entry->name == plugin_.presetName) current = c;
  size_t target = 0;
  if (!current)
    target = direction < 0 ? entryRows.size() - 1 : 0;
  else
    target = static_cast<size_t>(std::clamp(static_cast<ptrdiff_t>(*current) + direction, ptrdiff_t{0},
                                            static_cast<ptrdiff_t>(entryRows.size()) - 1));
  // A preset that fails to load after all (its file went meanwhile) is stepped over.
  while (!plugin_.loadPreset(list[entryRows[target]].entry->name)) {
    // Tested before moving, as target is unsigned and 0 - 1 would wrap.
    if ((direction < 0 && target == 0) || (direction > 0 && target + 1 == entryRows.size())) return;
    target = direction < 0 ? target - 1 : target + 1;
  }
  const size_t row = entryRows[target];
  const BrowserLayout l = layout();
  const auto column = static_cast<int32_t>(row) / l.rowsPerColumn;
  // Scrolls no further than needed: with 4 columns visible from 0, a preset in column 5 sets the
  // scroll to 2, which shows columns 2 to 5.
  if (column < state_.scroll)
    state_.scroll = column;
  else if (column >= state_.scroll + l.visibleColumns)
    state_.scroll = column - l.visibleColumns + 1;
}

}  // namespace kit::ui
