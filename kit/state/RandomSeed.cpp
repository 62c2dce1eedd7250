#include "kit/state/RandomSeed.h"

#include <chrono>
#include <random>

namespace kit {

namespace {

uint32_t systemRandom() {
  std::random_device device;
  return static_cast<uint32_t>(device());
}

// splitmix64 of the clock: different for every press even without a random source.
uint32_t clockSeed() {
  static uint64_t presses = 0;
  uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) +
               0x9E3779B97F4A7C15ull * ++presses;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(x ^ (x >> 31));
}

}  // namespace

uint32_t drawSeed() { return drawSeed(systemRandom); }

uint32_t drawSeed(const std::function<uint32_t()>& source) {
  try {
    return source();
  } catch (...) {
    return clockSeed();
  }
}

}  // namespace kit
