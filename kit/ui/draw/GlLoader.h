#pragma once
// Resolution of the GL entry points NanoVG needs, and the NanoVG context's life.
// Main (user-interface) thread only; a GL context must be current.

struct NVGcontext;

namespace kit::ui {

using GlProc = void (*)();
// Answers the entry point of one GL name, or null.
using GlLookup = GlProc (*)(const char* name);

// The platform's lookup: the context's extension lookup first, then the exports of
// the already loaded system GL library (GlLoader_<platform>.cpp).
GlProc platformGlLookup(const char* name);

// Replaces the lookup loadGl uses (null restores the platform's). A seam for tests
// that withhold an entry point.
void setGlLookup(GlLookup lookup);

// Resolves all entry points of GlFunctions.h into the shared pointers, looking up
// every name even after a failure. True only when every pointer is non-null and the
// current context is OpenGL 3.3 or newer: some platforms answer any name, so the
// version is what makes a non-null answer trustworthy.
bool loadGl();

// True when a GL_VERSION string names version 3.3 or newer ("4.5 (Core Profile) Mesa ...").
bool glVersionAtLeast33(const char* version);

// loadGl, then NanoVG's GL3 context with anti-aliasing and stencil strokes; null
// when an entry point is missing or NanoVG fails. The window then stays black.
NVGcontext* createVg();
void deleteVg(NVGcontext* vg);  // null is ignored

}  // namespace kit::ui
