#include "tools/vst3host/MainLoop.h"

namespace kit::vst3host {

void dispatchMessages(int) {}

}  // namespace kit::vst3host
