#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A minimal LV2 host for timing a peer plug-in on the same signal: stereo audio ports,
// every input control at its default, empty atom sequences on event ports.
class Lv2Peer {
public:
  // Loads the plug-in with the given URI at sampleRate; check ok() afterwards.
  Lv2Peer(const std::string& uri, double sampleRate, std::uint32_t maxFrames);
  ~Lv2Peer();
  Lv2Peer(const Lv2Peer&) = delete;
  Lv2Peer& operator=(const Lv2Peer&) = delete;

  bool ok() const;
  const std::string& error() const;
  void process(const float* inL, const float* inR, float* outL, float* outR, std::uint32_t frames);

private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};
