// X11: the editor takes no dropped files (no XDND support); the registration is empty.
#include "kit/ui/DesktopBridge.h"

namespace kit::ui {

struct DropRegistration::Impl {};

DropRegistration::DropRegistration(void*, DropCallbacks) {}
DropRegistration::~DropRegistration() = default;

}  // namespace kit::ui
