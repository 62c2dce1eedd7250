/*
 * Lays out a row of captioned keys, draws them and routes presses, help and parameter queries to
 * one of them. draw() measures the captions and stores the rectangles, which input then uses until
 * the next draw. The subclass supplies each key's state and its action through isOn() and
 * pressKey().
 */
#include "kit/ui/widgets/KeyRow.h"

#include <algorithm>
#include <nanovg.h>

#include "kit/plugin/Plugin.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Palette.h"

namespace kit::ui {
namespace {
constexpr float gap = 8.0F;
}  // namespace

std::vector<Rect> equalLayout(Rect row, size_t n) {
  std::vector<Rect> keys;
  if (n == 0) return keys;
  // Three keys in 316 px leave 300 after two gaps, so each is 100 wide.
  const float w = (row.w - static_cast<float>(n - 1) * gap) / static_cast<float>(n);
  for (size_t i = 0; i < n; ++i) keys.push_back({row.x + static_cast<float>(i) * (w + gap), row.y, w, row.h});
  return keys;
}

KeyLayout layoutKeys(Rect row, std::span<const float> captionWidths) {
  const size_t n = captionWidths.size();
  KeyLayout layout;
  if (n == 0) return layout;
  const float available = row.w - static_cast<float>(n - 1) * gap;
  float wide = 0.0F;
  float narrow = 0.0F;
  for (float c : captionWidths) {
    // The 30 px are draw()'s margins for a light beside the caption: 22 on the left and 8 on the
    // right.
    wide += c + 30.0F;
    narrow += std::max(c, 8.0F) + 16.0F;
  }
  layout.stacked = wide > available;
  const float need = layout.stacked ? narrow : wide;
  // Equal widths stay in place when even the stacked keys do not fit; stacked remains true then.
  layout.keys = equalLayout(row, n);
  if (available >= need) {
    // Captions of 40 and 60 in a 200 px row need 70 + 90 of the 192 available, so each key gains
    // 16 and they become 86 and 106 wide.
    const float spare = (available - need) / static_cast<float>(n);
    float x = row.x;
    for (size_t i = 0; i < n; ++i) {
      const float c = captionWidths[i];
      const float w = (layout.stacked ? std::max(c, 8.0F) + 16.0F : c + 30.0F) + spare;
      layout.keys[i] = {x, row.y, w, row.h};
      x += w + gap;
    }
  }
  return layout;
}

// With keys at 0..100 and 108..208, x = 104 gives key 0 and x = 105 gives key 1. An empty span
// also gives 0, so callers check for keys before indexing.
size_t keyIndexAt(std::span<const Rect> keys, float x) {
  size_t i = 0;
  while (i + 1 < keys.size() && x > keys[i].x + keys[i].w + 4.0F) ++i;
  return i;
}

KeyRow::KeyRow(Plugin& plugin, Rect r, std::span<const KeySpec> specs) : Widget(r), plugin_(plugin) {
  for (const KeySpec& key : specs) {
    const Param* param = plugin.params.lookup(key.paramId);
    // A skipped id shifts the later keys: isOn() and pressKey() receive positions in keys_, not in
    // specs.
    if (!param) continue;
    keys_.push_back({param, key.caption.empty() ? std::string(param->name) : key.caption});
  }
}

std::vector<Rect> KeyRow::currentKeyRects() const {
  return keyRects_.size() == keys_.size() ? keyRects_ : equalLayout(bounds, keys_.size());
}

const KeyRow::Key* KeyRow::hoveredKey() const {
  if (keys_.empty()) return nullptr;
  return &keys_[keyIndexAt(currentKeyRects(), hoverPoint_.x)];
}

void KeyRow::mouseDown(Point p, bool fine) {
  (void)fine;
  if (keys_.empty()) return;
  const std::vector<Rect> rects = currentKeyRects();
  const size_t i = keyIndexAt(rects, p.x);
  // keyIndexAt() answers for gaps too; this test drops presses there, while paramAt() and help()
  // still take the neighbouring key.
  if (rects[i].contains(p)) pressKey(i);
}

std::optional<uint32_t> KeyRow::paramAt() const {
  const Key* key = hoveredKey();
  if (!key) return std::nullopt;
  return key->param->id;
}

std::optional<Help> KeyRow::help() const {
  const Key* key = hoveredKey();
  if (!key) return std::nullopt;
  return Help{std::string(key->param->name), std::string(key->param->help)};
}

void KeyRow::draw(NVGcontext* vg) {
  std::vector<float> widths;
  for (const Key& key : keys_) widths.push_back(labelWidth(vg, key.caption));
  KeyLayout layout = layoutKeys(bounds, widths);
  keyRects_ = std::move(layout.keys);
  stacked_ = layout.stacked;

  const int centred = NVG_ALIGN_CENTER | NVG_ALIGN_MIDDLE;
  for (size_t i = 0; i < keys_.size(); ++i) {
    const Rect k = keyRects_[i];
    const bool hot = hovered && k.contains(hoverPoint_);
    const bool on = isOn(i);
    drawPanel(vg, k, colour(hot ? palette::keyFaceHover : palette::keyFace));
    const Rect inner{k.x, k.y, k.w, k.h - 2.0F};
    const NVGcolor caption = colour(hot || on ? palette::brightText : palette::dimText);
    if (stacked_) {
      drawLed(vg, Point{inner.x + inner.w / 2.0F, inner.y + 0.3F * inner.h}, on);
      drawLabel(vg, inner.x + inner.w / 2.0F, inner.y + 0.7F * inner.h, keys_[i].caption, caption, centred);
    } else {
      drawLed(vg, Point{inner.x + 12.0F, inner.y + inner.h / 2.0F}, on);
      const float left = inner.x + 22.0F;
      const float right = inner.x + inner.w - 8.0F;
      drawLabel(vg, (left + right) / 2.0F, inner.y + inner.h / 2.0F, keys_[i].caption, caption, centred);
    }
  }
}

}  // namespace kit::ui
