#pragma once
// The main ports' layouts an effect offers: stereo, mono, and mono in to stereo out. The
// host picks one while the instance is inactive ("clap.audio-ports-config" or
// "clap.configurable-audio-ports"); it is kept across activations and never saved, since
// it belongs to the track, not to the sound.
#include <cstdint>
#include <optional>

namespace kit {

enum class PortLayout : uint32_t { stereo = 0, mono = 1, monoToStereo = 2 };

inline constexpr uint32_t portLayoutCount = 3;

struct PortChannels {
  uint32_t in = 2;
  uint32_t out = 2;
};

constexpr PortChannels channelsOf(PortLayout layout) {
  switch (layout) {
  case PortLayout::mono: return {1, 1};
  case PortLayout::monoToStereo: return {1, 2};
  default: return {2, 2};
  }
}

constexpr const char* nameOf(PortLayout layout) {
  switch (layout) {
  case PortLayout::mono: return "Mono";
  case PortLayout::monoToStereo: return "Mono to Stereo";
  default: return "Stereo";
  }
}

// The layout with these channel counts, if one is offered.
constexpr std::optional<PortLayout> layoutWith(uint32_t in, uint32_t out) {
  for (uint32_t i = 0; i < portLayoutCount; ++i) {
    const auto layout = static_cast<PortLayout>(i);
    if (channelsOf(layout).in == in && channelsOf(layout).out == out) return layout;
  }
  return std::nullopt;
}

}  // namespace kit
