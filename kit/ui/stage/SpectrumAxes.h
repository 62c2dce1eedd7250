#pragma once
// The two axes the spectrum traces and the frequency lines share, for a display
// rectangle: 20 Hz to 20 kHz logarithmic from left to right, and -84 dB at the bottom to
// 0 dB at the top, linear in dB. Values off an axis are pinned to its ends; none of the
// three ever returns NaN (a zero-width rectangle or a frequency that is not a positive
// number lands on the left end, a level that is not a number on the floor).
#include "kit/ui/draw/Geometry.h"

namespace kit::ui {

inline constexpr double lowestFrequency = 20.0;      // Hz, the left end
inline constexpr double highestFrequency = 20000.0;  // Hz, the right end
inline constexpr float levelFloor = -84.0F;          // dB, the bottom edge

float xOfFrequency(Rect r, double hertz);
double frequencyAtX(Rect r, float x);
float yOfLevel(Rect r, float decibels);

}  // namespace kit::ui
