#include "kit/vst3/Factory.h"

#include <cstring>
#include <type_traits>

#include "kit/param/Utf8.h"
#include "kit/vst3/Component.h"
#include "kit/vst3/Utf16.h"

namespace kit::vst3 {

using namespace Steinberg;

namespace {

constexpr const char* audioModuleClass = "Audio Module Class";
constexpr const char* sdkVersion = "VST 3.7.9";

class Factory final : public IPluginFactory3 {
public:
  explicit Factory(const ClassInfo& info) : info_(info) {}

  tresult PLUGIN_API queryInterface(const TUID requested, void** obj) override {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid == requested || IPluginFactory::iid == requested || IPluginFactory2::iid == requested ||
        IPluginFactory3::iid == requested) {
      *obj = static_cast<IPluginFactory3*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }

  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override {
    if (!info) return kInvalidArgument;
    *info = PFactoryInfo{};
    copyTerminated(info->vendor, sizeof info->vendor, text(descriptor().vendor));
    copyTerminated(info->url, sizeof info->url, text(descriptor().url));
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
  }

  int32 PLUGIN_API countClasses() override { return 1; }

  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override {
    if (!startClassInfo(index, info)) return kInvalidArgument;
    copyTerminated(info->name, sizeof info->name, text(descriptor().name));
    return kResultOk;
  }

  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override {
    if (!startClassInfo(index, info)) return kInvalidArgument;
    copyTerminated(info->name, sizeof info->name, text(descriptor().name));
    copyTerminated(info->vendor, sizeof info->vendor, text(descriptor().vendor));
    copyTerminated(info->version, sizeof info->version, text(descriptor().version));
    copyTerminated(info->sdkVersion, sizeof info->sdkVersion, sdkVersion);
    return kResultOk;
  }

  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override {
    if (!startClassInfo(index, info)) return kInvalidArgument;
    copyUtf16(info->name, PClassInfo::kNameSize, text(descriptor().name));
    copyUtf16(info->vendor, PClassInfoW::kVendorSize, text(descriptor().vendor));
    copyUtf16(info->version, PClassInfoW::kVersionSize, text(descriptor().version));
    copyUtf16(info->sdkVersion, PClassInfoW::kVersionSize, sdkVersion);
    return kResultOk;
  }

  tresult PLUGIN_API createInstance(FIDString cid, FIDString requested, void** obj) override {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !requested) return kInvalidArgument;
    if (!(info_.cid == cid)) return kNoInterface;
    Component* component = Component::create(info_);
    if (!component) return kOutOfMemory;
    const tresult result = component->queryInterface(requested, obj);
    component->release();  // the answered interface holds the only reference
    return result;
  }

  tresult PLUGIN_API setHostContext(FUnknown* context) override {
    if (context) context->addRef();
    releaseContext();
    context_ = context;
    return kResultOk;
  }

  void releaseContext() {
    if (context_) context_->release();
    context_ = nullptr;
  }

private:
  static const char* text(const char* s) { return s ? s : ""; }

  // The fields every class record shares; false for a null record or another index.
  template <class Info>
  bool startClassInfo(int32 index, Info* info) const {
    if (!info || index != 0) return false;
    *info = Info{};
    std::memcpy(info->cid, info_.cid.bytes, sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyTerminated(info->category, sizeof info->category, audioModuleClass);
    if constexpr (!std::is_same_v<Info, PClassInfo>) {
      info->classFlags = 0;  // not distributable: processor and controller are one object
      copyTerminated(info->subCategories, sizeof info->subCategories, text(info_.subCategories));
    }
    return true;
  }
  const clap_plugin_descriptor& descriptor() const { return *info_.descriptor; }

  const ClassInfo& info_;
  FUnknown* context_ = nullptr;  // referenced until the last module exit
};

Factory*& theFactory() {
  static Factory* factory = nullptr;
  return factory;
}

int& entryCount() {
  static int count = 0;
  return count;
}

}  // namespace

IPluginFactory* factoryFor(const ClassInfo& info) {
  static Factory factory(info);
  theFactory() = &factory;
  return &factory;
}

bool enterModule() {
  ++entryCount();
  return true;
}

bool exitModule() {
  if (entryCount() == 0) return false;
  if (--entryCount() == 0 && theFactory()) theFactory()->releaseContext();
  return true;
}

}  // namespace kit::vst3
