// The VST3 face's own parameters (bypass and program change) and its program list: the
// plug-in's presets, factory ones first, then the user's, as the preset bar lists them.
// Main thread, except where a function says otherwise.
#include <algorithm>
#include <cmath>

#include "kit/vst3/Component.h"
#include "kit/vst3/Utf16.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Preset names are copied into programs_ on first need, and a position in that copy is the program
// number the host sees. Choosing a program turns its number into a name and loads by that name;
// the current number is found the other way, from the loaded preset's name. refreshPrograms
// replaces the copy and, when asked to notify, sets programListChanged_ and requests a restart;
// sendProgramListChange later passes the change to the host's unit handler. The same copy serves
// the parameter's step count, the unit and list queries and the export of preset text.
bool Component::ownParamInfo(int32 index, ParameterInfo& info) {
  info = ParameterInfo{};
  info.unitId = kRootUnitId;
  if (index == 0) {
    info.id = bypassId;
    copyUtf16(info.title, 128, "Bypass");
    copyUtf16(info.shortTitle, 128, "Bypass");
    info.stepCount = 1;
    info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
    return true;
  }
  if (index == 1) {
    ensurePrograms();
    info.id = programId;
    copyUtf16(info.title, 128, "Preset");
    copyUtf16(info.shortTitle, 128, "Preset");
    info.stepCount = programs_.empty() ? 0 : static_cast<int32>(programs_.size() - 1);
    info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
    return true;
  }
  return false;
}

// The loaded preset's place in the list when it has one, else the last program chosen.
int32 Component::currentProgram() {
  ensurePrograms();
  const auto found = std::find(programs_.begin(), programs_.end(), plugin_->presetName);
  return found != programs_.end() ? static_cast<int32>(found - programs_.begin()) : program_;
}

ParamValue Component::programNormalized() {
  const int32 index = currentProgram();
  // currentProgram comes first because it fills the list whose size is read here. Index 3 of 7
  // gives 3 / 6 = 0.5; with fewer than two programs there is nothing to divide by.
  return programs_.size() < 2 ? 0.0 : static_cast<double>(index) / static_cast<double>(programs_.size() - 1);
}

void Component::ensurePrograms() {
  // The first read is not a change to the host, so it sends no notice.
  if (!programsRead_) refreshPrograms(false);
}

void Component::refreshPrograms(bool notify) {
  std::vector<std::string> names;
  try {
    // Collected in a local vector, so an exception halfway leaves programs_ and programsRead_ as
    // they were, and an unread list is tried again at the next need.
    for (const PresetEntry& entry : plugin_->presetEntries()) names.push_back(entry.name);
  } catch (...) {
    return;  // out of memory: the list stays as it was
  }
  programsRead_ = true;
  if (names == programs_) return;
  programs_ = std::move(names);
  // process scales a program change with this count on the audio thread, where the vector itself
  // must not be touched.
  programCount_ = static_cast<int32>(programs_.size());
  // Keeps the last choice inside a shorter list: 9 becomes 3 when 4 names remain, and 0 when none
  // do.
  program_ = std::min(program_, std::max<int32>(0, static_cast<int32>(programs_.size()) - 1));
  if (!notify) return;
  programListChanged_ = true;
  requestRestart(kParamTitlesChanged);  // the program parameter's steps
}

bool Component::selectProgram(int32 index) {
  ensurePrograms();
  if (index < 0 || static_cast<size_t>(index) >= programs_.size()) return false;
  // The current program counts as chosen without another load, so a host that sends back the value
  // it has just read does not trigger one.
  if (index == currentProgram()) return true;
  program_ = index;
  try {
    return plugin_->loadPreset(programs_[static_cast<size_t>(index)]);
  } catch (...) {
    return false;
  }
}

void Component::sendProgramListChange() {
  // Without a handler the flag stays set, so the change is still reported by a later call that
  // finds one.
  if (!programListChanged_ || !handler_) return;
  programListChanged_ = false;
  void* unitHandler = nullptr;
  // A successful query hands over a reference, which is released after the notice. A host without
  // a unit handler is not asked again for this change.
  if (handler_->queryInterface(IUnitHandler::iid.bytes, &unitHandler) != kResultOk || !unitHandler) return;
  const HostCall call(*this);
  // In place of a program index, -1 says that the whole list changed.
  static_cast<IUnitHandler*>(unitHandler)->notifyProgramListChange(programListId, -1);
  static_cast<IUnitHandler*>(unitHandler)->release();
}

// ---------------- IUnitInfo

tresult PLUGIN_API Component::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  if (unitIndex != 0) return kInvalidArgument;
  info = UnitInfo{};
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  copyUtf16(info.name, 128, "Root");
  info.programListId = programListId;
  return kResultOk;
}

// Hosts read the list as they build their preset menu: the folder is read again then.
tresult PLUGIN_API Component::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
  if (listIndex != 0) return kInvalidArgument;
  const HostCall call(*this);
  // Notifies only if an earlier read may have given the host older names. Refreshing before the
  // count is filled in keeps it in step with the names getProgramName returns.
  refreshPrograms(programsRead_);
  info = ProgramListInfo{};
  info.id = programListId;
  copyUtf16(info.name, 128, "Presets");
  info.programCount = static_cast<int32>(programs_.size());
  return kResultOk;
}

tresult PLUGIN_API Component::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
  if (!name) return kInvalidArgument;
  // Reads the list only if that has never happened, so indexes still fit the count last reported.
  ensurePrograms();
  if (listId != programListId || programIndex < 0 || static_cast<size_t>(programIndex) >= programs_.size())
    return kInvalidArgument;
  copyUtf16(name, 128, programs_[static_cast<size_t>(programIndex)]);
  return kResultOk;
}

tresult PLUGIN_API Component::getProgramInfo(ProgramListID, int32, CString, String128) {
  return kResultFalse;
}

tresult PLUGIN_API Component::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32,
                                           UnitID& unitId) {
  if (type != kAudio || busIndex != 0 || (dir != kInput && dir != kOutput)) return kInvalidArgument;
  unitId = kRootUnitId;
  return kResultOk;
}

// ---------------- IProgramListData

tresult PLUGIN_API Component::getProgramData(ProgramListID listId, int32 programIndex, IBStream* data) {
  if (!data) return kInvalidArgument;
  ensurePrograms();
  if (listId != programListId || programIndex < 0 || static_cast<size_t>(programIndex) >= programs_.size())
    return kInvalidArgument;
  const std::string& name = programs_[static_cast<size_t>(programIndex)];
  try {
    std::optional<std::string> text;
    // As loadPreset reads it: a factory preset wins over a user file of the same name.
    for (const FactoryPreset& preset : plugin_->factoryPresets())
      if (preset.name == name) text = std::string(preset.stateText);
    if (!text) text = plugin_->library.readUserPreset(name);
    // A listed name can have no text left, for instance when its user preset was removed after the
    // list was read.
    if (!text) return kResultFalse;
    std::string_view rest = *text;
    while (!rest.empty()) {
      int32 written = 0;
      // The stream counts bytes in an int32, so longer text goes out in several writes.
      const auto offered = static_cast<int32>(std::min<size_t>(rest.size(), 0x7FFFFFFF));
      // Short writes are continued: if 600 of 1000 bytes are taken, the next turn offers 400. Zero
      // progress would loop for ever, and a count above the offer would move past the end of the
      // text, so both stop the export; bytes already written stay in the stream.
      if (data->write(const_cast<char*>(rest.data()), offered, &written) != kResultOk || written <= 0 ||
          written > offered)
        return kResultFalse;
      rest.remove_prefix(static_cast<size_t>(written));
    }
    return kResultOk;
  } catch (...) {
    return kResultFalse;
  }
}

}  // namespace kit::vst3
