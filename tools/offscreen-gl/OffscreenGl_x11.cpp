#include "OffscreenGl.h"

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <link.h>

// Leak reports of the GL driver name no module once it is unloaded at display close,
// which no suppression can match: keep every loaded driver library for the process.
void pinGlDriverLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libGLX_mesa") ||
                     std::strstr(name, "libLLVM") || std::strstr(name, "libgallium")))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}
