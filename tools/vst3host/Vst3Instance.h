#pragma once
// One instance of a module's first class, driven like a host drives it: created as
// IComponent, initialised with a host context, its controller found on the component
// (or created from the controller class it names) and initialised too, a component
// handler set, then set up, activated and processed over buffers of the arrangements
// and sample size it was started with. Tears down in the host's order when it goes away.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Vst3Module.h"
#include "vst3/controller.h"
#include "vst3/processing.h"

namespace kit::vst3host {

class Vst3Instance {
public:
  // context and handler (either may be null) must outlive the instance.
  static std::unique_ptr<Vst3Instance> create(const Vst3Module& module, Steinberg::FUnknown* context,
                                              Steinberg::Vst::IComponentHandler* handler, std::string& error);
  ~Vst3Instance();
  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;

  Steinberg::Vst::IComponent* component() const { return component_; }
  Steinberg::Vst::IAudioProcessor* processor() const { return processor_; }
  Steinberg::Vst::IEditController* controller() const { return controller_; }

  // The arrangements (stereo unless given), setupProcessing, setActive(true),
  // setProcessing(true).
  bool start(double sampleRate = 48000.0, Steinberg::int32 maxBlock = 4096,
             Steinberg::int32 mode = Steinberg::Vst::kRealtime,
             Steinberg::Vst::SpeakerArrangement in = Steinberg::Vst::SpeakerArr::kStereo,
             Steinberg::Vst::SpeakerArrangement out = Steinberg::Vst::SpeakerArr::kStereo,
             Steinberg::int32 sampleSize = Steinberg::Vst::kSample32);
  // setProcessing(false), setActive(false), when started.
  void stop();
  // Off and on again as hosts answer a latency change: setProcessing(false),
  // setActive(false), setActive(true), setProcessing(true), when started.
  void reactivate();
  bool started() const { return started_; }

  // One process call over the instance's buffers: one channel for a mono bus, two for
  // stereo, 64-bit ones (input64, output64) when started so.
  Steinberg::tresult process(Steinberg::int32 frames, Steinberg::Vst::IParameterChanges* changes = nullptr,
                             Steinberg::Vst::ProcessContext* context = nullptr);
  float* input(int channel) { return inputs_[channel].data(); }
  // The output bus's silenceFlags after the last process call; each call starts them
  // all set, as a host that passes stale flags would.
  Steinberg::uint64 outputSilence() const { return outputSilence_; }
  float* output(int channel) { return outputs_[channel].data(); }
  double* input64(int channel) { return inputs64_[channel].data(); }
  double* output64(int channel) { return outputs64_[channel].data(); }

  // Component state through a memory stream; nullopt when getState fails.
  std::optional<std::string> saveState() const;
  Steinberg::tresult loadState(const std::string& bytes) const;

  // Plain parameter value through the controller.
  double plainValue(Steinberg::Vst::ParamID id) const;

private:
  Vst3Instance() = default;
  Steinberg::Vst::IComponent* component_ = nullptr;
  Steinberg::Vst::IAudioProcessor* processor_ = nullptr;
  Steinberg::Vst::IEditController* controller_ = nullptr;
  bool separateController_ = false;
  bool started_ = false;
  Steinberg::uint64 outputSilence_ = 0;
  Steinberg::int32 inChannels_ = 2;
  Steinberg::int32 outChannels_ = 2;
  Steinberg::int32 sampleSize_ = Steinberg::Vst::kSample32;
  std::vector<float> inputs_[2];
  std::vector<float> outputs_[2];
  std::vector<double> inputs64_[2];
  std::vector<double> outputs64_[2];
};

}  // namespace kit::vst3host
