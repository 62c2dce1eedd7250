// The product's editor layout: the widgets buildView places on the framework's view.
#include "product/Dunlo.h"

namespace qor {

void Dunlo::buildView(kit::ui::View& view) { (void)view; }

}  // namespace qor
