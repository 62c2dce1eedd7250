/*
 * Supplies the Win32 id that isGuiApiSupported compares host requests with.
 */
#include <clap/ext/gui.h>

#include "kit/plugin/GuiApi.h"

namespace kit {

const char* guiApi() { return CLAP_WINDOW_API_WIN32; }

}  // namespace kit
