/*
 * Compares a host's API name with guiApi(), refusing null names and floating requests.
 */
#include "kit/plugin/GuiApi.h"

#include <cstring>

namespace kit {

bool isGuiApiSupported(const char* api, bool isFloating) {
  return !isFloating && api && std::strcmp(api, guiApi()) == 0;
}

}  // namespace kit
