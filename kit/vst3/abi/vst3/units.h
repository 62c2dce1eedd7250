#pragma once
// The VST3 units and program lists: UnitInfo, ProgramListInfo, the plug-in's IUnitInfo and
// IProgramListData, and the host's IUnitHandler, which hears of a changed program list.
#include "vst3/processing.h"

namespace Steinberg {
namespace Vst {

using ProgramListID = int32;
using CString = const char8*;

constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};

class IUnitHandler : public FUnknown {
public:
  virtual tresult PLUGIN_API notifyUnitSelection(UnitID unitId) = 0;
  // programIndex -1: the whole list changed.
  virtual tresult PLUGIN_API notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;
  static constexpr Uid iid = Uid::make(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);

protected:
  ~IUnitHandler() = default;
};

class IUnitInfo : public FUnknown {
public:
  virtual int32 PLUGIN_API getUnitCount() = 0;
  virtual tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 PLUGIN_API getProgramListCount() = 0;
  virtual tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  virtual tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
  virtual tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                            String128 attributeValue) = 0;
  virtual tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                 String128 name) = 0;
  virtual UnitID PLUGIN_API getSelectedUnit() = 0;
  virtual tresult PLUGIN_API selectUnit(UnitID unitId) = 0;
  virtual tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                          UnitID& unitId) = 0;
  virtual tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
  static constexpr Uid iid = Uid::make(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

protected:
  ~IUnitInfo() = default;
};

class IProgramListData : public FUnknown {
public:
  virtual tresult PLUGIN_API programDataSupported(ProgramListID listId) = 0;
  virtual tresult PLUGIN_API getProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
  virtual tresult PLUGIN_API setProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
  static constexpr Uid iid = Uid::make(0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF);

protected:
  ~IProgramListData() = default;
};

}  // namespace Vst
}  // namespace Steinberg
