// The built Dunlo.clap loads with dlopen(RTLD_NOW | RTLD_LOCAL) and exports clap_entry
// and the VST3 entry points (GetPluginFactory, ModuleEntry, ModuleExit), nothing else.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

const std::string dunloPath = KIT_DUNLO_CLAP;

TEST(DunloModule, ExportsOnlyTheEntryAndLoadsLocally) {
  void* handle = dlopen(dunloPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  for (const char* exported : {"clap_entry", "GetPluginFactory", "ModuleEntry", "ModuleExit"})
    EXPECT_NE(dlsym(handle, exported), nullptr) << exported;
  for (const char* hidden : {"_ZN3kit6PluginD2Ev", "_ZN3qor5DunloC1EPK9clap_host", "InitDll", "ExitDll"})
    EXPECT_EQ(dlsym(handle, hidden), nullptr) << hidden;
  dlclose(handle);
  EXPECT_EQ(dunloPath.substr(dunloPath.size() - 10), "Dunlo.clap");
}

}  // namespace
