/*
 * Declares what a host and an audio component exchange to process sound. IComponent covers buses,
 * activation and saved state, while IAudioProcessor covers formats and the process call; one
 * object commonly answers both through queryInterface. The host settles bus arrangements and calls
 * setupProcessing while the component is inactive, then activates it, switches processing on and
 * calls process for each block. ProcessData carries that block's audio, parameter changes and
 * transport as pointers into host memory, valid only during the call.
 */
#pragma once
// The VST3 processing side: buses, speaker arrangements, the process records and the
// interfaces IComponent, IAudioProcessor, IProcessContextRequirements,
// IParameterChanges and IParamValueQueue.
#include "vst3/base.h"

namespace Steinberg {
namespace Vst {

using String128 = TChar[128];
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using CtrlNumber = int16;
using TQuarterNotes = double;
using TSamples = int64;

// kNumMediaTypes is a count, 2, and not a media type. These enums name the values; the interfaces
// pass them as int32.
enum MediaTypes { kAudio = 0, kEvent, kNumMediaTypes };
enum BusDirections { kInput = 0, kOutput };
enum BusTypes { kMain = 0, kAux };
enum IoModes { kSimple = 0, kAdvanced, kOfflineProcessing };
enum ProcessModes { kRealtime = 0, kPrefetch, kOffline };
enum SymbolicSampleSizes { kSample32 = 0, kSample64 };

constexpr uint32 kNoTail = 0;
// The largest uint32 is reserved for a tail that never ends, so handle it before adding a tail
// length to a position.
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;
constexpr UnitID kRootUnitId = 0;

namespace SpeakerArr {
constexpr SpeakerArrangement kEmpty = 0;
// One bit stands for one speaker, so the channel count is the number of set bits: one here, two in
// kStereo's 0x3.
constexpr SpeakerArrangement kMono = 1 << 19;
constexpr SpeakerArrangement kStereo = 0x3;  // left | right
}  // namespace SpeakerArr

struct BusInfo {
  enum BusFlags { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

class IComponent : public IPluginBase {
public:
  // As a parameter TUID decays to char*, so the callee copies 16 bytes into the caller's array and
  // sizeof on it gives a pointer's size.
  virtual tresult PLUGIN_API getControllerClassId(TUID classId) = 0;
  virtual tresult PLUGIN_API setIoMode(IoMode mode) = 0;
  virtual int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  // index counts within one media type and direction: input 0 and output 0 are different buses.
  virtual tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult PLUGIN_API setActive(TBool state) = 0;
  virtual tresult PLUGIN_API setState(IBStream* state) = 0;
  virtual tresult PLUGIN_API getState(IBStream* state) = 0;
  static constexpr Uid iid = Uid::make(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

protected:
  ~IComponent() = default;
};

// maxSamplesPerBlock is an upper bound for sizing buffers ahead of time; a block's numSamples may
// be smaller.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers {
  int32 numChannels;
  // Bit n marks channel n as silent, so 0x3 says both channels of a stereo bus are silent. The
  // flag is a hint beside the samples, which must still hold zeros.
  uint64 silenceFlags;
  // Which member is live depends on symbolicSampleSize in ProcessData; nothing in this record
  // tells, and reading the other one would take floats for doubles.
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct FrameRate {
  uint32 framesPerSecond;
  uint32 flags;
};

// Most fields hold meaning only while their bit in state is set, so test the bit before reading.
// For example transportOf reads tempo only under kTempoValid.
struct ProcessContext {
  enum StatesAndFlags {
    // Numbering starts at bit 1 and skips some bits further on. The values are fixed by the ABI,
    // so the gaps must stay.
    kPlaying = 1 << 1,
    kCycleActive = 1 << 2,
    kRecording = 1 << 3,
    kSystemTimeValid = 1 << 8,
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarPositionValid = 1 << 11,
    kCycleValid = 1 << 12,
    kTimeSigValid = 1 << 13,
    kSmpteValid = 1 << 14,
    kClockValid = 1 << 15,
    kContTimeValid = 1 << 17,
    kChordValid = 1 << 18,
  };
  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

// One parameter's automation within one block. Points are ordered by sampleOffset, which counts
// from the block's start, and values are normalized.
class IParamValueQueue : public FUnknown {
public:
  virtual ParamID PLUGIN_API getParameterId() = 0;
  virtual int32 PLUGIN_API getPointCount() = 0;
  virtual tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  // index is an output: it receives the place the new point took in the queue.
  virtual tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
  static constexpr Uid iid = Uid::make(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

protected:
  ~IParamValueQueue() = default;
};

// Holds one queue for each parameter that changes in the block, so a parameter without a queue
// keeps its value. The queues belong to this object and are not released by the reader.
class IParameterChanges : public FUnknown {
public:
  virtual int32 PLUGIN_API getParameterCount() = 0;
  virtual IParamValueQueue* PLUGIN_API getParameterData(int32 index) = 0;
  virtual IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) = 0;
  static constexpr Uid iid = Uid::make(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

protected:
  ~IParameterChanges() = default;
};

class IEventList;  // note events: this plug-in has no event bus

// The host may send a block with numSamples 0 just to deliver parameter changes, so
// inputParameterChanges has to be read before any early return for empty audio.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  // May be null when the host has no transport to offer, so check it before making the reference
  // transportOf takes.
  ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
  // The host proposes and the plug-in may refuse with kResultFalse; the host then reads what the
  // plug-in would take through getBusArrangement.
  virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
  // When this number changes, the host learns of it through restartComponent with kLatencyChanged.
  virtual uint32 PLUGIN_API getLatencySamples() = 0;
  virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
  // Runs on the host's audio thread, so implementations must not block or allocate here.
  virtual tresult PLUGIN_API process(ProcessData& data) = 0;
  virtual uint32 PLUGIN_API getTailSamples() = 0;
  static constexpr Uid iid = Uid::make(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
  ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
public:
  // A numbering of its own, not that of ProcessContext's state: tempo is bit 6 here and bit 10
  // there. Asking for what transportOf reads takes kNeedProjectTimeMusic, kNeedBarPositionMusic,
  // kNeedTempo, kNeedTimeSignature and kNeedTransportState: 4 + 8 + 64 + 128 + 1024 = 1228.
  enum Flags {
    kNeedSystemTime = 1 << 0,
    kNeedContinousTimeSamples = 1 << 1,
    kNeedProjectTimeMusic = 1 << 2,
    kNeedBarPositionMusic = 1 << 3,
    kNeedCycleMusic = 1 << 4,
    kNeedSamplesToNextClock = 1 << 5,
    kNeedTempo = 1 << 6,
    kNeedTimeSignature = 1 << 7,
    kNeedChord = 1 << 8,
    kNeedFrameRate = 1 << 9,
    kNeedTransportState = 1 << 10,
  };
  virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;
  static constexpr Uid iid = Uid::make(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

protected:
  ~IProcessContextRequirements() = default;
};

}  // namespace Vst
}  // namespace Steinberg
