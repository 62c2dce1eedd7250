// kit::Plugin: the full state text given to and taken from the host (main thread).
#include <clap/ext/params.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/plugin/Plugin.h"
#include "kit/state/PresetName.h"
#include "kit/state/StateText.h"

namespace kit {

namespace {

constexpr std::string_view kZoomKey = "ui.zoom";
constexpr std::string_view kWidthKey = "ui.width";
constexpr std::string_view kHeightKey = "ui.height";
constexpr std::string_view kGlowKey = "ui.glow";
constexpr std::string_view kTrailsKey = "ui.trails";
constexpr std::string_view kPlayingBKey = "kit.ab";
constexpr std::string_view kPresetKey = "kit.preset";
constexpr std::string_view kOtherKey = "kit.other";

constexpr float kDefaultGlow = 0.5f;
constexpr float kDefaultTrails = 0.2f;
// Editor sides in logical pixels a state may ask for: at the largest zoom (3) the native
// size still fits the window system's 16-bit sizes, and no side rounds to nothing.
constexpr double kMinEditorSide = 1.0;
constexpr double kMaxEditorSide = 16384.0;

// The nearest of three levels, ties to the lower one; not a number gives the first.
float nearestLevel(float value, float low, float middle, float high) {
  float level = std::fabs(value - middle) < std::fabs(value - low) ? middle : low;
  if (std::fabs(value - high) < std::fabs(value - level)) level = high;
  return level;
}

bool usableSize(double value) { return std::isfinite(value) && value > 0.0; }

// Narrowing a double outside the float range is undefined; keep such values at the ends.
float narrow(double value) {
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  constexpr double largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::fmax(-largest, std::fmin(largest, value)));
}

}  // namespace

void Plugin::saveExtraNumbers(std::vector<StateNumber>&) const {}
void Plugin::loadExtraNumbers(const std::vector<StateNumber>&) {}
void Plugin::saveExtraStrings(std::vector<StateString>&) const {}
void Plugin::loadExtraStrings(const std::vector<StateString>&) {}

void Plugin::rescanValues() { rescanParams(CLAP_PARAM_RESCAN_VALUES); }

std::string Plugin::saveState() const {
  std::vector<StateNumber> numbers;
  numbers.push_back({std::string(kZoomKey), zoom});
  if (resizable()) {
    const EditorSize size = editorSize.width > 0.0f ? editorSize : defaultEditorSize();
    numbers.push_back({std::string(kWidthKey), static_cast<double>(size.width)});
    numbers.push_back({std::string(kHeightKey), static_cast<double>(size.height)});
  }
  if (glow != kDefaultGlow || trails != kDefaultTrails) {
    numbers.push_back({std::string(kGlowKey), static_cast<double>(glow)});
    numbers.push_back({std::string(kTrailsKey), static_cast<double>(trails)});
  }
  saveExtraNumbers(numbers);

  std::vector<StateString> strings;
  saveExtraStrings(strings);
  if (!presetName.empty()) strings.push_back({std::string(kPresetKey), presetName});
  if (otherSetting) {
    numbers.push_back({std::string(kPlayingBKey), playingB ? 1.0 : 0.0});
    strings.push_back({std::string(kOtherKey), escapeStateValue(snapshotText(*otherSetting))});
  }
  return writeStateText(params, numbers, strings);
}

void Plugin::applyExtraState(const std::vector<StateNumber>& numbers,
                             const std::vector<StateString>& strings) {
  loadExtraStrings(strings);
  for (const StateString& entry : strings)
    // Control bytes would add lines to the saved state (a CR before the line end of a
    // hand-edited file, say): the name is taken without them.
    if (entry.key == kPresetKey) presetName = withoutControlBytes(entry.value);

  EditorSize size = editorSize.width > 0.0f ? editorSize : defaultEditorSize();
  bool sizeGiven = false;
  for (const StateNumber& entry : numbers) {
    if (entry.key == kZoomKey) {
      // Not a number or not positive has no meaning as a zoom: the zoom stays.
      if (usableSize(entry.value)) setZoom(entry.value);
    } else if (entry.key == kWidthKey || entry.key == kHeightKey) {
      if (!usableSize(entry.value)) continue;
      const auto side = static_cast<float>(std::clamp(entry.value, kMinEditorSide, kMaxEditorSide));
      (entry.key == kWidthKey ? size.width : size.height) = side;
      sizeGiven = true;
    } else if (entry.key == kGlowKey) {
      glow = nearestLevel(narrow(entry.value), 0.0f, 0.5f, 1.0f);
    } else if (entry.key == kTrailsKey) {
      trails = nearestLevel(narrow(entry.value), 0.0f, 0.2f, 0.7f);
    }
  }
  if (resizable() && sizeGiven) {
    editorSize = size;
    if (window)
      requestEditorSize(static_cast<uint32_t>(std::lround(static_cast<double>(size.width) * zoom)),
                        static_cast<uint32_t>(std::lround(static_cast<double>(size.height) * zoom)));
  }
  rescanValues();
}

bool Plugin::loadState(std::string_view text) {
  std::vector<StateNumber> numbers;
  std::vector<StateString> strings;
  const SavedStateChange change(*this);  // none during the host's own load
  if (!readStateText(text, params, numbers, &strings)) return false;
  applyExtraState(numbers, strings);
  loadExtraNumbers(numbers);

  history.clear();
  otherHistory.clear();
  pendingChange.reset();
  changeDepth = 0;
  playingB = false;
  otherSetting.reset();
  for (const StateNumber& entry : numbers)
    if (entry.key == kPlayingBKey) playingB = entry.value != 0.0;  // not a number counts as not 0
  const StateString* other = nullptr;
  for (const StateString& entry : strings)
    if (entry.key == kOtherKey) other = &entry;
  if (other) {
    const Snapshot loaded = takeSnapshot();
    otherSetting = readSnapshotText(unescapeStateValue(other->value), &loaded);
  }
  return true;
}

}  // namespace kit
