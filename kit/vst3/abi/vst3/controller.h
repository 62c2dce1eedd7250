/*
 * Declares the binary contract between a host and a plug-in's edit controller. The host lists and
 * sets parameters through IEditController and hands it an IComponentHandler; edits made in the
 * plug-in's own editor travel back through that handler. Values cross this boundary normalized to
 * 0..1, and the controller converts them to plain units and text. The numbered interfaces are
 * separate FUnknown children, so each is reached by queryInterface and may be absent. Method
 * order, field order and constants are all part of the contract and must stay as they are.
 */
#pragma once
// The VST3 controller side: parameter records, IEditController and 2, the host's
// IComponentHandler, 2 and 3, and its context menu (IContextMenu, IContextMenuTarget).
#include "vst3/processing.h"

namespace Steinberg {

// Only pointers to the view cross these interfaces, so a forward declaration does and view.h need
// not be included.
class IPlugView;

namespace Vst {

using KnobMode = int32;

// Filled by the controller in memory the host owns, so field order and array sizes must match on
// both sides.
struct ParameterInfo {
  enum ParameterFlags {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    // The jump from bit 4 to bit 15 belongs to the ABI; renumbering would make hosts misread the
    // flags.
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // 0 means continuous, and n means n + 1 discrete values: 1 is a switch, while 3 gives four
  // states at 0, 1/3, 2/3 and 1.
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

// Bits for restartComponent, which can be joined in one call: kLatencyChanged |
// kParamTitlesChanged is 8 + 16 = 24.
enum RestartFlags {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
  kKeyswitchChanged = 1 << 10,
  kParamIDMappingChanged = 1 << 11,
};

class IComponentHandler : public FUnknown {
public:
  // An edit is bracketed: beginEdit, any number of performEdit calls, then endEdit, all with the
  // same id. The host uses the bracket to record one gesture as one automation pass.
  virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;
  virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult PLUGIN_API endEdit(ParamID id) = 0;
  virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;
  static constexpr Uid iid = Uid::make(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
  ~IComponentHandler() = default;
};

class IComponentHandler2 : public FUnknown {
public:
  virtual tresult PLUGIN_API setDirty(TBool state) = 0;
  virtual tresult PLUGIN_API requestOpenEditor(FIDString name = "editor") = 0;
  virtual tresult PLUGIN_API startGroupEdit() = 0;
  virtual tresult PLUGIN_API finishGroupEdit() = 0;
  static constexpr Uid iid = Uid::make(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);

protected:
  ~IComponentHandler2() = default;
};

class IContextMenuTarget : public FUnknown {
public:
  virtual tresult PLUGIN_API executeMenuItem(int32 tag) = 0;
  static constexpr Uid iid = Uid::make(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);

protected:
  ~IContextMenuTarget() = default;
};

struct IContextMenuItem {
  enum Flags {
    kIsSeparator = 1 << 0,
    kIsDisabled = 1 << 1,
    kIsChecked = 1 << 2,
    // The shift binds tighter than the or, so this is 8 | 2 = 10 and the group end is 16 | 1 = 17.
    // Test for a group with all its bits, (flags & kIsGroupStart) == kIsGroupStart, since a merely
    // disabled item shares bit 1.
    kIsGroupStart = 1 << 3 | kIsDisabled,
    kIsGroupEnd = 1 << 4 | kIsSeparator,
  };
  String128 name;
  int32 tag;
  int32 flags;
};

class IContextMenu : public FUnknown {
public:
  using Item = IContextMenuItem;
  virtual int32 PLUGIN_API getItemCount() = 0;
  virtual tresult PLUGIN_API getItem(int32 index, Item& item, IContextMenuTarget** target) = 0;
  // The host calls the target's executeMenuItem with this item's tag when the user picks it, so
  // tags must tell apart the items that share a target.
  virtual tresult PLUGIN_API addItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult PLUGIN_API removeItem(const Item& item, IContextMenuTarget* target) = 0;
  virtual tresult PLUGIN_API popup(UCoord x, UCoord y) = 0;
  static constexpr Uid iid = Uid::make(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);

protected:
  ~IContextMenu() = default;
};

class IComponentHandler3 : public FUnknown {
public:
  // paramID is a pointer so that null can mean no particular parameter, as 0 is a usable id. The
  // caller releases the returned menu.
  virtual IContextMenu* PLUGIN_API createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;
  static constexpr Uid iid = Uid::make(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);

protected:
  ~IComponentHandler3() = default;
};

class IEditController : public IPluginBase {
public:
  // Receives the state the component wrote, so that the controller's parameters follow the
  // processor's. The controller's own data goes through setState and getState below.
  virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;
  virtual tresult PLUGIN_API setState(IBStream* state) = 0;
  virtual tresult PLUGIN_API getState(IBStream* state) = 0;
  virtual int32 PLUGIN_API getParameterCount() = 0;
  virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  // A String128 parameter decays to a plain char16 pointer: the callee writes into the caller's
  // array and must keep to 128 units, terminator included.
  virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                   String128 string) = 0;
  virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string,
                                                   ParamValue& valueNormalized) = 0;
  virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;
  // The host's value coming in. It must not be sent back through performEdit, or host and
  // controller would echo each other.
  virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;
  // The returned view carries a reference that passes to the caller; null means there is no view
  // of that name.
  virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;
  static constexpr Uid iid = Uid::make(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
  ~IEditController() = default;
};

// setKnobMode takes these as the int32 KnobMode, so the enum's underlying type never reaches the
// ABI.
enum KnobModes { kCircularMode = 0, kRelativCircularMode, kLinearMode };

class IEditController2 : public FUnknown {
public:
  virtual tresult PLUGIN_API setKnobMode(KnobMode mode) = 0;
  // A nonzero onlyCheck asks whether there is something to open, without opening it; the same
  // holds for openAboutBox.
  virtual tresult PLUGIN_API openHelp(TBool onlyCheck) = 0;
  virtual tresult PLUGIN_API openAboutBox(TBool onlyCheck) = 0;
  static constexpr Uid iid = Uid::make(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);

protected:
  ~IEditController2() = default;
};

// The name createView answers.
namespace ViewType {
// Names arrive as character pointers from another module, so compare the text and not the address.
constexpr const char* kEditor = "editor";
}

}  // namespace Vst
}  // namespace Steinberg
