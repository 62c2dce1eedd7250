#pragma once

#include <cmath>

namespace qor {

// One-pole glide of a control value towards its target, one step per frame. The
// coefficient is 1 - exp(-1000 / (fs * ms)) for a time constant of ms milliseconds; once
// the value is within 0.0001 of the target it lands on it exactly, so a settled value
// compares equal to its target (the output stage relies on that).
struct Smoother {
    float coefficient = 1.0f;
    float current = 0.0f;
    float target = 0.0f;

    void setTime(double milliseconds, double sampleRate)
    {
        coefficient = static_cast<float>(1.0 - std::exp(-1000.0 / (sampleRate * milliseconds)));
    }

    void snap(float value) { current = target = value; }

    float step()
    {
        if (current == target) // settled: the step below would leave it there
            return current;
        current += (target - current) * coefficient;
        if (std::fabs(target - current) < 0.0001f)
            current = target;
        return current;
    }
};

} // namespace qor
