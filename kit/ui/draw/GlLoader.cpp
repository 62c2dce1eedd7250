#include "kit/ui/draw/GlLoader.h"

#include "kit/ui/draw/NanoVgGl.h"

#include <cstdlib>

#define KIT_GL_DEFINE(type, name) type name = nullptr;
KIT_GL_ENTRY_POINTS(KIT_GL_DEFINE)
#undef KIT_GL_DEFINE

namespace kit::ui {
namespace {
GlLookup currentLookup = nullptr;

template <typename Pointer>
bool resolve(Pointer& pointer, const char* name) {
  const GlLookup lookup = currentLookup ? currentLookup : platformGlLookup;
  pointer = reinterpret_cast<Pointer>(lookup(name));
  return pointer != nullptr;
}
}  // namespace

void setGlLookup(GlLookup lookup) { currentLookup = lookup; }

bool glVersionAtLeast33(const char* version) {
  if (!version) return false;
  // Desktop GL strings start "major.minor"; GL ES ones "OpenGL ES major.minor".
  char* end = nullptr;
  const long major = std::strtol(version, &end, 10);
  if (end == version || *end != '.') return false;
  const char* minorText = end + 1;
  const long minor = std::strtol(minorText, &end, 10);
  if (end == minorText) return false;
  return major > 3 || (major == 3 && minor >= 3);
}

bool loadGl() {
  bool all = true;
#define KIT_GL_RESOLVE(type, name) all = resolve(name, #name) && all;
  KIT_GL_ENTRY_POINTS(KIT_GL_RESOLVE)
#undef KIT_GL_RESOLVE
  return all && glVersionAtLeast33(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

NVGcontext* createVg() {
  if (!loadGl()) return nullptr;
  return nvgCreateGL3(NVG_ANTIALIAS | NVG_STENCIL_STROKES);
}

void deleteVg(NVGcontext* vg) {
  if (vg) nvgDeleteGL3(vg);
}

}  // namespace kit::ui
