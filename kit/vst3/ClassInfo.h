#pragma once
// What the VST3 factory says about the one product class, and how it builds the
// kit::Plugin behind it. The class id is stored in hosts' projects: it never changes.
#include <clap/clap.h>

#include "kit/plugin/Entry.h"
#include "kit/plugin/Plugin.h"
#include "vst3/base.h"

namespace kit::vst3 {

struct ClassInfo {
  Steinberg::Uid cid;
  const char* subCategories = "";                      // e.g. "Fx|Distortion|Stereo"
  const clap_plugin_descriptor* descriptor = nullptr;  // name, vendor, url, version
  // Builds the plug-in for a host record; null when it cannot be built.
  Plugin* (*create)(const clap_host* host) = nullptr;
};

// The create function of a product class with a constructor taking the host record;
// installEditor as for the CLAP entry (a VST3 host never calls clap_entry's init).
template <class Product, void (*installEditor)() = noEditor>
Plugin* createProduct(const clap_host* host) {
  installEditor();
  try {
    return new Product(host);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace kit::vst3
