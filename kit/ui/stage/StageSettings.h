#pragma once
// How the stage looks, shared by the stage and its buttons: members of the plug-in
// (glow and trails are saved with its state, frozen is not), held here by reference.
// None of it changes the sound. Main thread only.
#include <array>
#include <cmath>
#include <cstddef>

namespace kit::ui {

struct StageSettings {
  float& glow;    // 0 Off, 0.5 Soft, 1 Bright
  float& trails;  // 0 Off, 0.2 Short, 0.7 Long: what moved fades over 2 x trails seconds
  bool& frozen;   // no trace is updated, so the picture holds
};

using StageLevels = std::array<float, 3>;
inline constexpr StageLevels glowLevels{0.0F, 0.5F, 1.0F};
inline constexpr StageLevels trailsLevels{0.0F, 0.2F, 0.7F};

// Which of three levels a value shows: the nearest, ties (and NaN) to the lower one.
inline size_t levelIndex(float value, const StageLevels& levels) {
  size_t index = std::fabs(value - levels[1]) < std::fabs(value - levels[0]) ? 1 : 0;
  if (std::fabs(value - levels[2]) < std::fabs(value - levels[index])) index = 2;
  return index;
}

// The level one press on a button goes to: the next after the one shown, cyclically.
inline float nextLevel(float value, const StageLevels& levels) {
  return levels[(levelIndex(value, levels) + 1) % 3];
}

}  // namespace kit::ui
