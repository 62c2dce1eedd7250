// The symbols the plug-in library exports: the CLAP entry, and the VST3 factory of the
// same product (the module entry and exit come from kit/vst3/ModuleEntry_*.cpp).
#include "kit/plugin/Entry.h"
#include "kit/vst3/Factory.h"
#include "product/Dunlo.h"

extern "C" CLAP_EXPORT const clap_plugin_entry clap_entry = kit::makeEntry<qor::Dunlo, qor::installEditor>();

namespace {

// Stored in hosts' projects: never change the class id.
const kit::vst3::ClassInfo vst3Class{Steinberg::Uid::make(0x6F7A2C41, 0x9D3E4B17, 0xA5C80E62, 0x3B1F9D04),
                                     "Fx|Distortion|Stereo", &qor::Dunlo::descriptor,
                                     kit::vst3::createProduct<qor::Dunlo, qor::installEditor>};

}  // namespace

extern "C" CLAP_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
  return kit::vst3::factoryFor(vst3Class);
}
