#include "tools/vst3host/Vst3Instance.h"

#include <cstring>

namespace kit::vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

template <class I>
I* query(FUnknown* object) {
  void* obj = nullptr;
  return object && object->queryInterface(I::iid.bytes, &obj) == kResultOk ? static_cast<I*>(obj) : nullptr;
}

}  // namespace

std::unique_ptr<Vst3Instance> Vst3Instance::create(const Vst3Module& module, FUnknown* context,
                                                   IComponentHandler* handler, std::string& error) {
  PClassInfo info{};
  if (module.factory()->getClassInfo(0, &info) != kResultOk) {
    error = "the factory has no class 0";
    return nullptr;
  }
  std::unique_ptr<Vst3Instance> instance(new Vst3Instance);
  void* obj = nullptr;
  if (module.factory()->createInstance(info.cid, IComponent::iid.bytes, &obj) != kResultOk || !obj) {
    error = "createInstance failed";
    return nullptr;
  }
  instance->component_ = static_cast<IComponent*>(obj);
  if (instance->component_->initialize(context) != kResultOk) {
    error = "initialize failed";
    return nullptr;
  }
  instance->processor_ = query<IAudioProcessor>(instance->component_);
  // Hosts first ask the component itself for the controller, then its controller class.
  instance->controller_ = query<IEditController>(instance->component_);
  if (!instance->controller_) {
    TUID controllerId{};
    if (instance->component_->getControllerClassId(controllerId) == kResultOk &&
        module.factory()->createInstance(controllerId, IEditController::iid.bytes, &obj) == kResultOk) {
      instance->controller_ = static_cast<IEditController*>(obj);
      instance->separateController_ = true;
    }
  }
  if (!instance->processor_ || !instance->controller_) {
    error = "no audio processor or edit controller";
    return nullptr;
  }
  instance->controller_->initialize(context);  // the same object answers kResultFalse
  if (handler) instance->controller_->setComponentHandler(handler);
  return instance;
}

Vst3Instance::~Vst3Instance() {
  stop();
  if (controller_) {
    controller_->setComponentHandler(nullptr);
    controller_->terminate();
    controller_->release();
  }
  if (processor_) processor_->release();
  if (component_) {
    component_->terminate();
    component_->release();
  }
}

bool Vst3Instance::start(double sampleRate, int32 maxBlock, int32 mode, SpeakerArrangement in,
                         SpeakerArrangement out, int32 sampleSize) {
  ProcessSetup setup{mode, sampleSize, maxBlock, sampleRate};
  if (processor_->setBusArrangements(&in, 1, &out, 1) != kResultOk ||
      processor_->setupProcessing(setup) != kResultOk || component_->setActive(true) != kResultOk)
    return false;
  inChannels_ = in == SpeakerArr::kMono ? 1 : 2;
  outChannels_ = out == SpeakerArr::kMono ? 1 : 2;
  sampleSize_ = sampleSize;
  for (int c = 0; c < 2; ++c) {
    inputs_[c].assign(static_cast<size_t>(maxBlock), 0.0f);
    outputs_[c].assign(static_cast<size_t>(maxBlock), 0.0f);
    inputs64_[c].assign(static_cast<size_t>(maxBlock), 0.0);
    outputs64_[c].assign(static_cast<size_t>(maxBlock), 0.0);
  }
  processor_->setProcessing(true);
  started_ = true;
  return true;
}

void Vst3Instance::stop() {
  if (!started_) return;
  started_ = false;
  processor_->setProcessing(false);
  component_->setActive(false);
}

void Vst3Instance::reactivate() {
  if (!started_) return;
  processor_->setProcessing(false);
  component_->setActive(false);
  component_->setActive(true);
  processor_->setProcessing(true);
}

tresult Vst3Instance::process(int32 frames, IParameterChanges* changes, ProcessContext* context) {
  float* in[2] = {inputs_[0].data(), inputs_[1].data()};
  float* out[2] = {outputs_[0].data(), outputs_[1].data()};
  double* in64[2] = {inputs64_[0].data(), inputs64_[1].data()};
  double* out64[2] = {outputs64_[0].data(), outputs64_[1].data()};
  const bool wide = sampleSize_ == kSample64;
  AudioBusBuffers inputBus{};
  inputBus.numChannels = inChannels_;
  if (wide)
    inputBus.channelBuffers64 = in64;
  else
    inputBus.channelBuffers32 = in;
  AudioBusBuffers outputBus{};
  outputBus.numChannels = outChannels_;
  if (wide)
    outputBus.channelBuffers64 = out64;
  else
    outputBus.channelBuffers32 = out;
  outputBus.silenceFlags = ~uint64{0};
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = sampleSize_;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inputBus;
  data.outputs = &outputBus;
  data.inputParameterChanges = changes;
  data.processContext = context;
  const tresult result = processor_->process(data);
  outputSilence_ = outputBus.silenceFlags;
  return result;
}

std::optional<std::string> Vst3Instance::saveState() const {
  MemoryStream stream;
  if (component_->getState(&stream) != kResultOk) return std::nullopt;
  return stream.data;
}

tresult Vst3Instance::loadState(const std::string& bytes) const {
  MemoryStream stream(bytes);
  const tresult result = component_->setState(&stream);
  if (result != kResultOk) return result;
  stream.position = 0;
  return controller_->setComponentState(&stream);
}

double Vst3Instance::plainValue(ParamID id) const {
  return controller_->normalizedParamToPlain(id, controller_->getParamNormalized(id));
}

}  // namespace kit::vst3host
