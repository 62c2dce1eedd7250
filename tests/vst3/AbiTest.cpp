// kit's VST3 declarations against the published ABI: record sizes, interface ids
// (as GUID texts, in this platform's byte order) and result codes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "vst3/controller.h"
#include "vst3/factory.h"
#include "vst3/processing.h"
#include "vst3/units.h"
#include "vst3/view.h"

#include "tools/vst3host/ModuleInfo.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

static_assert(sizeof(TBool) == 1 && sizeof(ParamID) == 4 && sizeof(String128) == 256);
static_assert(SpeakerArr::kStereo == 0x3 && SpeakerArr::kMono == 0x80000);
static_assert(IContextMenuItem::kIsSeparator == 1 && IContextMenuItem::kIsDisabled == 2 &&
              IContextMenuItem::kIsChecked == 4 && IContextMenuItem::kIsGroupStart == 10 &&
              IContextMenuItem::kIsGroupEnd == 17);

TEST(Vst3Abi, RecordSizes) {
  EXPECT_EQ(sizeof(PFactoryInfo), 452u);
  EXPECT_EQ(sizeof(PClassInfo), 116u);
  EXPECT_EQ(sizeof(PClassInfo2), 440u);
  EXPECT_EQ(sizeof(PClassInfoW), 696u);
  EXPECT_EQ(sizeof(BusInfo), 276u);
  EXPECT_EQ(sizeof(ProcessSetup), 24u);
  EXPECT_EQ(sizeof(AudioBusBuffers), 24u);
  EXPECT_EQ(sizeof(ProcessContext), 112u);
  EXPECT_EQ(sizeof(ProcessData), 80u);
  EXPECT_EQ(sizeof(ParameterInfo), 792u);
  EXPECT_EQ(offsetof(ParameterInfo, defaultNormalizedValue), 776u);
  EXPECT_EQ(sizeof(IContextMenuItem), 264u);
  EXPECT_EQ(offsetof(IContextMenuItem, tag), 256u);
  EXPECT_EQ(offsetof(IContextMenuItem, flags), 260u);
  EXPECT_EQ(sizeof(ViewRect), 16u);
  EXPECT_EQ(sizeof(UnitInfo), 268u);
  EXPECT_EQ(offsetof(UnitInfo, programListId), 264u);
  EXPECT_EQ(sizeof(ProgramListInfo), 264u);
  EXPECT_EQ(offsetof(ProgramListInfo, programCount), 260u);
}

TEST(Vst3Abi, InterfaceIdsMatchTheirGuidTexts) {
  const struct {
    const char* name;
    Uid iid;
    const char* guid;
  } cases[] = {
      {"FUnknown", FUnknown::iid, "00000000-0000-0000-C000-000000000046"},
      {"IPluginBase", IPluginBase::iid, "22888DDB-156E-45AE-8358-B34808190625"},
      {"IBStream", IBStream::iid, "C3BF6EA2-3099-4752-9B6B-F9901EE33E9B"},
      {"IPluginFactory", IPluginFactory::iid, "7A4D811C-5211-4A1F-AED9-D2EE0B43BF9F"},
      {"IPluginFactory2", IPluginFactory2::iid, "0007B650-F24B-4C0B-A464-EDB9F00B2ABB"},
      {"IPluginFactory3", IPluginFactory3::iid, "4555A2AB-C123-4E57-9B12-291036878931"},
      {"IComponent", IComponent::iid, "E831FF31-F2D5-4301-928E-BBEE25697802"},
      {"IAudioProcessor", IAudioProcessor::iid, "42043F99-B7DA-453C-A569-E79D9AAEC33D"},
      {"IProcessContextRequirements", IProcessContextRequirements::iid,
       "2A654303-EF76-4E3D-95B5-FE83730EF6D0"},
      {"IEditController", IEditController::iid, "DCD7BBE3-7742-448D-A874-AACC979C759E"},
      {"IEditController2", IEditController2::iid, "7F4EFE59-F320-4967-AC27-A3AEAFB63038"},
      {"IComponentHandler", IComponentHandler::iid, "93A0BEA3-0BD0-45DB-8E89-0B0CC1E46AC6"},
      {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3-A360-45EC-ABCD-C045B4D5A2CC"},
      {"IComponentHandler3", IComponentHandler3::iid, "69F11617-D26B-400D-A4B6-B9647B6EBBAB"},
      {"IContextMenuTarget", IContextMenuTarget::iid, "3CDF2E75-85D3-4144-BF86-D36BD7C4894D"},
      {"IContextMenu", IContextMenu::iid, "2E93C863-0C9C-4588-97DB-ECF5AD17817D"},
      {"IParameterChanges", IParameterChanges::iid, "A4779663-0BB6-4A56-B443-84A8466FEB9D"},
      {"IParamValueQueue", IParamValueQueue::iid, "01263A18-ED07-4F6F-98C9-D3564686F9BA"},
      {"IPlugView", IPlugView::iid, "5BC32507-D060-49EA-A615-1B522B755B29"},
      {"IPlugFrame", IPlugFrame::iid, "367FAF01-AFA9-4693-8D4D-A2A0ED0882A3"},
      {"IRunLoop", Linux::IRunLoop::iid, "18C35366-9776-4F1A-9C5B-83857A871389"},
      {"ITimerHandler", Linux::ITimerHandler::iid, "10BDD94F-4142-4774-821F-AD8FECA72CA9"},
      {"IEventHandler", Linux::IEventHandler::iid, "561E65C9-13A0-496F-813A-2C35654D7983"},
      {"IUnitHandler", IUnitHandler::iid, "4B5147F8-4654-486B-8DAB-30BA163A3C56"},
      {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5-913A-4FD2-A886-E768A5EB92C1"},
      {"IProgramListData", IProgramListData::iid, "8683B01F-7B35-4F70-A265-1DEC353AF4FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::vst3host::uidText(c.iid.bytes, true), c.guid) << c.name;
}

TEST(Vst3Abi, IdBytesFollowThePlatformOrder) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(IPlugView::iid.bytes);
#if defined(_WIN32)
  const unsigned char expected[16] = {0x07, 0x25, 0xC3, 0x5B, 0x60, 0xD0, 0xEA, 0x49,
                                      0xA6, 0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29};
#else
  const unsigned char expected[16] = {0x5B, 0xC3, 0x25, 0x07, 0xD0, 0x60, 0x49, 0xEA,
                                      0xA6, 0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29};
#endif
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
}

TEST(Vst3Abi, ResultCodes) {
#if defined(_WIN32)
  const tresult expected[] = {static_cast<tresult>(0x80004002u), 0, 1, static_cast<tresult>(0x80070057u),
                              static_cast<tresult>(0x80004001u)};
#else
  const tresult expected[] = {-1, 0, 1, 2, 3};
#endif
  const tresult actual[] = {kNoInterface, kResultOk, kResultFalse, kInvalidArgument, kNotImplemented};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(actual[i], expected[i]) << i;
  EXPECT_EQ(kResultTrue, kResultOk);
}

}  // namespace
