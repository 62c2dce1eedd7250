#pragma once
// Seeds for the randomising hooks (main thread).
#include <cstdint>
#include <functional>

namespace kit {

// One seed from the operating system's random source. A source that fails (it may
// throw) gives a seed mixed from the clock instead: a press of Dice never fails.
uint32_t drawSeed();
uint32_t drawSeed(const std::function<uint32_t()>& source);

}  // namespace kit
