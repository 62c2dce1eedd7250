// The VST3 edit controller: the plug-in's parameters with their normalisation and
// value text, the host's component handler and the editor view. Main thread.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/vst3/Component.h"
#include "kit/vst3/PlugView.h"
#include "kit/vst3/Utf16.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr size_t maxTextUnits = 1024;  // longest host text read for parsing
constexpr int32 ownParamCount = 2;     // bypass and program change, after the plug-in's

}  // namespace

// The component state was loaded by setState on this same object: nothing to do.
tresult PLUGIN_API Component::setComponentState(IBStream* state) {
  const HostCall call(*this);
  return state ? kResultOk : kInvalidArgument;
}

int32 PLUGIN_API Component::getParameterCount() {
  return static_cast<int32>(plugin_->params.count()) + ownParamCount;
}

tresult PLUGIN_API Component::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  if (paramIndex < 0) return kInvalidArgument;
  if (static_cast<size_t>(paramIndex) >= plugin_->params.count())
    return ownParamInfo(paramIndex - static_cast<int32>(plugin_->params.count()), info) ? kResultOk
                                                                                        : kInvalidArgument;
  const Param& param = plugin_->params.table()[static_cast<size_t>(paramIndex)];
  info = ParameterInfo{};
  info.id = param.id;
  copyUtf16(info.title, 128, param.name);
  copyUtf16(info.shortTitle, 128, param.name);
  info.units[0] = u'\0';  // the value texts carry their units
  if (param.unit == Unit::toggle) {
    info.stepCount = 1;
  } else if (param.unit == Unit::choice) {
    info.stepCount = param.labels.empty() ? 0 : static_cast<int32>(param.labels.size() - 1);
    info.flags |= ParameterInfo::kIsList;
  }
  info.defaultNormalizedValue = param.toNormalized(param.def);
  info.unitId = kRootUnitId;
  info.flags |=
      param.hidden ? ParameterInfo::kIsHidden | ParameterInfo::kIsReadOnly : ParameterInfo::kCanAutomate;
  return kResultOk;
}

tresult PLUGIN_API Component::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                    String128 string) {
  if (!string) return kInvalidArgument;
  const HostCall call(*this);
  if (std::isnan(valueNormalized)) return kResultFalse;
  if (id == bypassId) {
    copyUtf16(string, 128, valueNormalized > 0.5 ? "On" : "Off");
    return kResultOk;
  }
  if (id == programId) {
    ensurePrograms();
    if (programs_.empty()) return kResultFalse;
    const double last = static_cast<double>(programs_.size() - 1);
    copyUtf16(string, 128,
              programs_[static_cast<size_t>(std::lround(std::clamp(valueNormalized, 0.0, 1.0) * last))]);
    return kResultOk;
  }
  const Param* param = plugin_->params.lookup(id);
  if (!param) return kResultFalse;
  try {
    copyUtf16(string, 128, plugin_->valueText(*param, param->fromNormalized(valueNormalized)));
    return kResultOk;
  } catch (...) {
    return kResultFalse;
  }
}

tresult PLUGIN_API Component::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  if (!string) return kInvalidArgument;
  try {
    if (id == bypassId || id == programId) {
      const std::string text = toUtf8(string, maxTextUnits);
      if (id == bypassId) {
        if (text != "On" && text != "Off") return kResultFalse;
        valueNormalized = text == "On" ? 1.0 : 0.0;
        return kResultOk;
      }
      ensurePrograms();
      const auto found = std::find(programs_.begin(), programs_.end(), text);
      if (found == programs_.end()) return kResultFalse;
      valueNormalized = programs_.size() < 2 ? 0.0
                                             : static_cast<double>(found - programs_.begin()) /
                                                   static_cast<double>(programs_.size() - 1);
      return kResultOk;
    }
    const Param* param = plugin_->params.lookup(id);
    if (!param) return kResultFalse;
    double plain = 0.0;
    if (!plugin_->parseParamText(*param, toUtf8(string, maxTextUnits), plain)) return kResultFalse;
    valueNormalized = param->toNormalized(plain);
    return kResultOk;
  } catch (...) {
    return kResultFalse;
  }
}

// Bypass is 0 or 1, the program its index in the list.
ParamValue PLUGIN_API Component::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  if (id == programId) {
    ensurePrograms();
    return programs_.empty() ? 0.0 : std::round(valueNormalized * static_cast<double>(programs_.size() - 1));
  }
  const Param* param = plugin_->params.lookup(id);
  return param ? param->fromNormalized(valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API Component::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  if (id == programId) {
    ensurePrograms();
    return programs_.size() < 2 ? 0.0 : plainValue / static_cast<double>(programs_.size() - 1);
  }
  const Param* param = plugin_->params.lookup(id);
  return param ? param->toNormalized(plainValue) : plainValue;
}

// The calls a host makes most on its main thread; also where a latency change from the
// audio thread reaches a host that gives no run loop.
ParamValue PLUGIN_API Component::getParamNormalized(ParamID id) {
  const HostCall call(*this);
  if (id == bypassId) return bypass_ ? 1.0 : 0.0;
  if (id == programId) return programNormalized();
  const Param* param = plugin_->params.lookup(id);
  return param ? param->toNormalized(plugin_->paramValue(id)) : 0.0;
}

tresult PLUGIN_API Component::setParamNormalized(ParamID id, ParamValue value) {
  const HostCall call(*this);
  if (!std::isfinite(value)) return kResultFalse;
  if (id == bypassId) {
    bypass_ = value > 0.5;
    return kResultOk;
  }
  if (id == programId) {
    holdRestarts_ = true;  // see releaseHeldRestarts
    const bool loaded =
        selectProgram(static_cast<int32>(normalizedParamToPlain(id, std::clamp(value, 0.0, 1.0))));
    holdRestarts_ = false;
    return loaded ? kResultOk : kResultFalse;
  }
  const Param* param = plugin_->params.lookup(id);
  if (!param || !plugin_->set(id, param->fromNormalized(value))) return kResultFalse;
  return kResultOk;
}

tresult PLUGIN_API Component::setComponentHandler(IComponentHandler* handler) {
  const HostCall call(*this);
  if (handler == handler_) return kResultOk;
  if (handler) handler->addRef();
  if (handler_) handler_->release();
  handler_ = handler;
  return kResultOk;
}

IPlugView* PLUGIN_API Component::createView(FIDString name) {
  if (!name || std::strcmp(name, ViewType::kEditor) != 0 || view_) return nullptr;
  view_ = PlugView::create(*this);
  return view_;
}

}  // namespace kit::vst3
