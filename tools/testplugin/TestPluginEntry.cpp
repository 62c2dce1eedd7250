// The exported symbols of KitTestPlugin.clap: clap_entry with a factory of the two
// test plug-ins, and the probe that tests read.
#include <clap/clap.h>

#include <cstring>
#include <new>

#include "tools/testplugin/TestPlugin.h"

namespace kit::testplugin {
namespace {

// Parallel to kinds: index i means the same plug-in in both. Another entry also needs the 2 in
// count, descriptor and create raised.
const clap_plugin_descriptor* const descriptors[] = {&TestPlugin::noteEffectDescriptor,
                                                     &TestPlugin::instrumentDescriptor};
const PluginKind kinds[] = {PluginKind::noteEffect, PluginKind::instrument};

uint32_t CLAP_ABI count(const clap_plugin_factory*) { return 2; }

const clap_plugin_descriptor* CLAP_ABI descriptor(const clap_plugin_factory*, uint32_t index) {
  return index < 2 ? descriptors[index] : nullptr;
}

const clap_plugin* CLAP_ABI create(const clap_plugin_factory*, const clap_host* host, const char* id) {
  // A null id skips the loop and ends in the same null result as an unknown one.
  for (uint32_t i = 0; id && i < 2; ++i) {
    if (std::strcmp(id, descriptors[i]->id) != 0) continue;
    // nothrow turns a failed allocation into a null result, as an exception must not cross the C
    // interface.
    Plugin* plugin = new (std::nothrow) TestPlugin(host, descriptors[i], kinds[i]);
    return plugin ? plugin->clapPlugin() : nullptr;
  }
  return nullptr;
}

constexpr clap_plugin_factory factory = {count, descriptor, create};

bool CLAP_ABI init(const char*) {
  // A host calls init before it asks for the factory, so the editor hooks are in place before a
  // plug-in is created.
  installEditor();
  return true;
}
void CLAP_ABI deinit() {}
const void* CLAP_ABI getFactory(const char* id) {
  return id && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
}

}  // namespace
}  // namespace kit::testplugin

extern "C" {

const clap_plugin_entry clap_entry = {CLAP_VERSION_INIT, kit::testplugin::init, kit::testplugin::deinit,
                                      kit::testplugin::getFactory};

CLAP_EXPORT kit::testplugin::ProbeRecord* kit_testplugin_probe(const clap_plugin_t* plugin) {
  auto* test = dynamic_cast<kit::testplugin::TestPlugin*>(kit::Plugin::from(plugin));
  if (!test) return nullptr;
  // Copied on this call rather than in process, so a test calls the probe again to see a newer
  // count.
  test->probe.droppedNotes = test->notes.droppedNotes;
  return &test->probe;
}
}
