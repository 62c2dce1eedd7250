#include "kit/ui/draw/GlLoader.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>

namespace kit::ui {

GlProc platformGlLookup(const char* name) {
  PROC proc = wglGetProcAddress(name);
  // Some drivers answer small integers or -1 instead of null for a name they lack.
  const auto value = reinterpret_cast<intptr_t>(proc);
  if (value == 1 || value == 2 || value == 3 || value == -1) proc = nullptr;
  if (!proc) {
    // opengl32.dll is already loaded by the context; never load another copy.
    if (HMODULE system = GetModuleHandleW(L"opengl32.dll")) proc = GetProcAddress(system, name);
  }
  return reinterpret_cast<GlProc>(proc);
}

}  // namespace kit::ui
