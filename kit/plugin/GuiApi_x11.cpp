/*
 * Supplies the X11 id; a build links just one guiApi() definition.
 */
#include <clap/ext/gui.h>

#include "kit/plugin/GuiApi.h"

namespace kit {

const char* guiApi() { return CLAP_WINDOW_API_X11; }

}  // namespace kit
