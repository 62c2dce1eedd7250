// The one symbol the plug-in library exports.
#include "kit/plugin/Entry.h"
#include "product/Dunlo.h"

extern "C" CLAP_EXPORT const clap_plugin_entry clap_entry = kit::makeEntry<qor::Dunlo, qor::installEditor>();
