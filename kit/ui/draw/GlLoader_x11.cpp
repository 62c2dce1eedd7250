#include "kit/ui/draw/GlLoader.h"

#include <GL/glx.h>
#include <dlfcn.h>

namespace kit::ui {

GlProc platformGlLookup(const char* name) {
  if (GlProc proc = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name))) return proc;
  // The system GL library is already loaded by the context; never load another.
  static void* const library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return nullptr;
  return reinterpret_cast<GlProc>(dlsym(library, name));
}

}  // namespace kit::ui
