// The test plug-in's editor: nothing yet; widgets for editor tests go here.
#include "tools/testplugin/TestPlugin.h"

namespace kit::testplugin {

void TestPlugin::buildView(ui::View &) {}

} // namespace kit::testplugin
