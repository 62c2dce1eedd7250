// The test plug-in without the editor: no widgets (TestPluginEditor.cpp has them).
#include "tools/testplugin/TestPlugin.h"

namespace kit::testplugin {

void installEditor() {}

void TestPlugin::buildView(ui::View&) {}

LiveValueSource* TestPlugin::liveValues() { return nullptr; }

}  // namespace kit::testplugin
