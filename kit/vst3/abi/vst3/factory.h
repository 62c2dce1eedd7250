/*
 * Describes how a host discovers and creates the classes in a plug-in module. The host calls the
 * exported function for a factory, counts the classes, reads a record for each index and passes a
 * record's cid to createInstance. The later factory versions add richer records for the same
 * indexes. The records are plain fixed-size arrays filled in the host's memory, so their sizes and
 * order are binding.
 */
#pragma once
// The VST3 plug-in factory: factory and class records, IPluginFactory, 2 and 3.
#include "vst3/base.h"

namespace Steinberg {

// With 64 + 256 + 128 characters and an int32, the record is 452 bytes; changing an array size
// would move flags.
struct PFactoryInfo {
  enum FactoryFlags {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4,
  };
  enum { kURLSize = 256, kEmailSize = 128, kNameSize = 64 };
  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;
};

struct PClassInfo {
  enum ClassCardinality { kManyInstances = 0x7FFFFFFF };
  enum { kCategorySize = 32, kNameSize = 64 };
  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
};

enum ComponentFlags { kDistributable = 1 << 0, kSimpleModeSupported = 1 << 1 };

// Begins with the same fields as PClassInfo, 116 bytes in all, then adds the version 2 fields.
struct PClassInfo2 {
  enum { kVendorSize = 64, kVersionSize = 64, kSubCategoriesSize = 128 };
  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char8 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char8 vendor[kVendorSize];
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];
};

// The sizes count char16 units here, so name takes 128 bytes. The category fields stay char8.
struct PClassInfoW {
  enum { kVendorSize = 64, kVersionSize = 64, kSubCategoriesSize = 128 };
  TUID cid;
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char16 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char16 vendor[kVendorSize];
  char16 version[kVersionSize];
  char16 sdkVersion[kVersionSize];
};

class IPluginFactory : public FUnknown {
public:
  virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 PLUGIN_API countClasses() = 0;
  virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;
  // Despite the string type, cid and _iid point to 16 raw bytes. They may hold zeros, as
  // FUnknown's id does from its first byte, so compare all 16 and never use strcmp.
  virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString _iid, void** obj) = 0;
  static constexpr Uid iid = Uid::make(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

protected:
  ~IPluginFactory() = default;
};

// Deriving appends to the virtual table, so a newer factory also serves callers that know only the
// older interface.
class IPluginFactory2 : public IPluginFactory {
public:
  virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;
  static constexpr Uid iid = Uid::make(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
  virtual tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  // The context is a bare FUnknown; the host's services are asked for through its queryInterface.
  virtual tresult PLUGIN_API setHostContext(FUnknown* context) = 0;
  static constexpr Uid iid = Uid::make(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

protected:
  ~IPluginFactory3() = default;
};

}  // namespace Steinberg

// The module's exported factory function.
extern "C" {
using GetFactoryProc = Steinberg::IPluginFactory*(PLUGIN_API*)();
}
