// The build without an editor (DUNLO_EDITOR off): nothing is installed, so buildView is
// never called (DunloEditor.cpp has the layout).
#include "product/Dunlo.h"

namespace qor {

void installEditor() {}

void Dunlo::buildView(kit::ui::View& view) { (void)view; }

kit::LiveValueSource* Dunlo::liveValues() { return nullptr; }

}  // namespace qor
