#include "kit/ui/stage/SpectrumAxes.h"

#include <cmath>

namespace kit::ui {
namespace {
// 0..1, with NaN read as 0 (std::clamp would pass NaN through).
double unit(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }
}  // namespace

float xOfFrequency(Rect r, double hertz) {
  const double at = hertz > 0.0 ? std::log(hertz / lowestFrequency) / std::log(1000.0) : 0.0;
  return r.x + r.w * static_cast<float>(unit(at));
}

double frequencyAtX(Rect r, float x) {
  // A rectangle without width has only its left end.
  const double at = r.w > 0.0F ? unit(static_cast<double>(x - r.x) / static_cast<double>(r.w)) : 0.0;
  return lowestFrequency * std::pow(1000.0, at);
}

float yOfLevel(Rect r, float decibels) {
  const double floor = levelFloor;
  const double at = unit((static_cast<double>(decibels) - floor) / -floor);
  return r.y + r.h - r.h * static_cast<float>(at);
}

}  // namespace kit::ui
