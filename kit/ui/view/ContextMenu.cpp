#include "kit/ui/view/ContextMenu.h"

#include <nanovg.h>

#include <algorithm>
#include <utility>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"

namespace kit::ui {
namespace {

constexpr float margin = 4.0F;   // kept free at the view's edges
constexpr float padding = 5.0F;  // inside the panel, around the items
constexpr float minWidth = 150.0F;
constexpr float textSize = 12.0F;
constexpr uint32_t disabledText = 0x7A736B;  // rgb(122, 115, 107)

float itemHeight(const MenuItem& item) {
  switch (item.kind) {
  case MenuItemKind::separator: return 9.0F;
  case MenuItemKind::header: return 24.0F;
  default: return 26.0F;
  }
}

bool hasChecks(const std::vector<MenuItem>& items) {
  return std::any_of(items.begin(), items.end(),
                     [](const MenuItem& i) { return i.kind == MenuItemKind::check; });
}

bool choosable(const MenuItem& item) {
  return item.enabled && (item.kind == MenuItemKind::entry || item.kind == MenuItemKind::check);
}

}  // namespace

ContextMenu::ContextMenu(std::vector<MenuItem> items, Point p, float viewWidth, float viewHeight)
    : items_(std::move(items)), viewWidth_(viewWidth), viewHeight_(viewHeight) {
  MenuLevel root;
  root.items = &items_;
  root.anchor = p;
  root.flipX = p.x;
  levels_.push_back(std::move(root));
}

void ContextMenu::layoutLevel(NVGcontext* vg, MenuLevel& level, bool root) const {
  const std::vector<MenuItem>& items = *level.items;
  const float checkColumn = hasChecks(items) ? 32.0F : 16.0F;
  float width = minWidth;
  float height = 2.0F * padding;
  for (const MenuItem& item : items) {
    const float text = item.kind == MenuItemKind::header ? labelWidth(vg, item.label)
                                                         : textWidth(vg, item.label, fonts::mono, textSize);
    width = std::max(width, text + checkColumn + 32.0F);
    height += itemHeight(item);
  }
  float x = level.anchor.x;
  if (x + width > viewWidth_ - margin) x = (root ? viewWidth_ - margin : level.flipX) - width;
  x = std::max(x, margin);
  float y = std::min(level.anchor.y, viewHeight_ - margin - height);
  y = std::max(y, margin);
  level.rect = {x, y, width, height};
  level.itemRects.clear();
  float top = y + padding;
  for (const MenuItem& item : items) {
    level.itemRects.push_back({x + padding, top, width - 2.0F * padding, itemHeight(item)});
    top += itemHeight(item);
  }
}

void ContextMenu::layout(NVGcontext* vg) {
  for (size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i].rect.w <= 0.0F) layoutLevel(vg, levels_[i], i == 0);
}

void ContextMenu::draw(NVGcontext* vg) {
  layout(vg);
  const Theme& theme = currentTheme();
  for (const MenuLevel& level : levels_) {
    const Rect& box = level.rect;
    const std::vector<MenuItem>& items = *level.items;
    const float tx = box.x + 16.0F + (hasChecks(items) ? 16.0F : 0.0F);
    roundedRect(vg, box, 4.0F);
    nvgFillColor(vg, colour(palette::nearBlack));
    nvgFill(vg);
    roundedRect(vg, {box.x + 0.5F, box.y + 0.5F, box.w - 1.0F, box.h - 1.0F}, 4.0F);
    nvgStrokeColor(vg, colour(palette::helpBorder));
    nvgStrokeWidth(vg, 1.0F);
    nvgStroke(vg);
    for (size_t i = 0; i < items.size(); ++i) {
      const MenuItem& item = items[i];
      const Rect& r = level.itemRects[i];
      const float t = r.y + r.h / 2.0F;
      if (item.kind == MenuItemKind::separator) {
        nvgBeginPath(vg);
        nvgMoveTo(vg, r.x + 6.0F, t);
        nvgLineTo(vg, r.x + r.w - 6.0F, t);
        nvgStrokeColor(vg, colour(palette::helpBorder));
        nvgStrokeWidth(vg, 1.0F);
        nvgStroke(vg);
        continue;
      }
      if (item.kind == MenuItemKind::header) {
        drawLabel(vg, tx, t, item.label, colour(palette::dimText), NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE);
        continue;
      }
      const bool highlighted = static_cast<int32_t>(i) == level.hovered && item.enabled;
      if (highlighted) {
        nvgBeginPath(vg);
        nvgRect(vg, r.x, r.y, r.w, r.h);
        nvgFillColor(vg, colour(theme.accentDark));
        nvgFill(vg);
        nvgBeginPath(vg);
        nvgRect(vg, r.x, r.y, 2.0F, r.h);
        nvgFillColor(vg, colour(theme.accent));
        nvgFill(vg);
      }
      const uint32_t text = !item.enabled ? disabledText
                            : highlighted ? theme.accentText
                                          : palette::brightText;
      drawText(vg, tx, t, item.label, fonts::mono, textSize, colour(text), NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE);
      if (item.kind == MenuItemKind::check) drawLed(vg, {box.x + 20.0F, t}, item.checked && item.enabled);
      if (item.kind == MenuItemKind::submenu) {
        const float v = r.x + r.w - 10.0F;
        nvgBeginPath(vg);
        nvgMoveTo(vg, v - 4.0F, t - 4.0F);
        nvgLineTo(vg, v, t);
        nvgLineTo(vg, v - 4.0F, t + 4.0F);
        nvgLineCap(vg, NVG_BUTT);
        nvgStrokeWidth(vg, 1.5F);
        nvgStrokeColor(vg, colour(!item.enabled ? disabledText
                                  : highlighted ? theme.accentText
                                                : palette::dimText));
        nvgStroke(vg);
      }
    }
  }
}

std::pair<int32_t, int32_t> ContextMenu::hitTest(Point p) const {
  for (auto i = static_cast<int32_t>(levels_.size()) - 1; i >= 0; --i) {
    const MenuLevel& level = levels_[static_cast<size_t>(i)];
    if (level.rect.w <= 0.0F || !level.rect.contains(p)) continue;
    for (size_t j = 0; j < level.itemRects.size(); ++j)
      if (level.itemRects[j].contains(p)) return {i, static_cast<int32_t>(j)};
    return {i, -1};
  }
  return {-1, -1};
}

void ContextMenu::hover(Point p) {
  const auto [i, j] = hitTest(p);
  if (i < 0) {
    levels_.back().hovered = -1;
    return;
  }
  const auto index = static_cast<size_t>(i);
  MenuLevel& level = levels_[index];
  if (j == level.hovered && index + 1 != levels_.size()) return;
  level.hovered = j;
  levels_.resize(index + 1);
  if (j < 0) return;
  const MenuItem& item = (*levels_[index].items)[static_cast<size_t>(j)];
  if (item.kind != MenuItemKind::submenu || !item.enabled || item.children.empty()) return;
  const Rect& box = levels_[index].rect;
  MenuLevel child;
  child.items = &item.children;
  child.anchor = {box.x + box.w - 2.0F, levels_[index].itemRects[static_cast<size_t>(j)].y - padding};
  child.flipX = box.x + 2.0F;
  levels_.push_back(std::move(child));  // may move the levels: nothing above holds on to one
}

bool ContextMenu::click(Point p) {
  const auto [i, j] = hitTest(p);
  if (i < 0) return true;
  if (j < 0) return false;
  const MenuItem& item = (*levels_[static_cast<size_t>(i)].items)[static_cast<size_t>(j)];
  if (!choosable(item)) return false;
  chosen_ = item.action;  // a copy: it runs after the menu is gone
  return true;
}

std::function<void()> ContextMenu::takeChosenAction() { return std::exchange(chosen_, {}); }

}  // namespace kit::ui
